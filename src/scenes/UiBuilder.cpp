// SPDX-License-Identifier: MIT
#include "scenes/UiBuilder.h"

#include "platform/World.h"
#include "platform/render/LabelStyle.h"
#include "platform/render/SpriteStyle.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasAnchor.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/Widget.h"
#include "screens/SliderFill.h"
#include "screens/ToggleIndicator.h"
#include "screens/UIManager.h"

#include <algorithm>
#include <vector>

namespace {
	// A label without a font size of its own fills this share of its rectangle's height.
	constexpr float DEFAULT_FONT_SHARE = 0.6f;
	// Captions and state labels lie above the sprite they belong to.
	constexpr int CAPTION_LAYER_STEP = 1;
	// Opaque white, since glm copies the single value into all four components; Color falls back
	// to it for a kind without a colour in the content.
	const glm::vec4 FALLBACK_COLOR{1.f};
} // namespace

// The builder holds references only, so the world, the content and the root object must outlive
// it.
UiBuilder::UiBuilder(World &world, const UiContent &content, GameObject &uiRoot)
    : world(world), content(content), uiRoot(uiRoot)
{
}

// Climbs from the object to uiRoot, collecting names, then joins them in reverse. For Play in Home
// in Main it collects Play, Home, Main and returns "Main/Home/Play". The root's own name is left
// out, so the root itself yields an empty path.
std::string UiBuilder::PathOf(const GameObject &object) const
{
	std::vector<const std::string *> names;
	for(const Transform *t = &object.transform(); t && &t->gameObject() != &uiRoot; t = t->Parent())
		names.push_back(&t->gameObject().name);
	std::string path;
	for(auto it = names.rbegin(); it != names.rend(); ++it)
	{
		if(!path.empty())
			path += '/';
		path += **it;
	}
	return path;
}

// The entry's own colour wins, then the colour listed for the kind, then the fallback. Callers
// that have no entry of their own pass a default layout.
glm::vec4 UiBuilder::Color(const std::string &kind, const UiWidgetLayout &layout) const
{
	if(layout.color)
		return *layout.color;
	const auto found = content.colors.find(kind);
	return found != content.colors.end() ? found->second : FALLBACK_COLOR;
}

void UiBuilder::ApplyStyle(Sprite &sprite, const std::string &styleName) const
{
	const auto found = content.styles.find(styleName);
	if(found == content.styles.end())
		return;
	const UiStyle &style = found->second;
	sprite.cornerRadius = style.cornerRadius;
	// A style with none of these effects needs only the corner radius, so no SpriteStyle is added
	// for it. The shadow and the border count by their alpha: a border width with a transparent
	// border colour does not get past this test.
	if(style.gradient <= 0.f && style.shadowColor.w <= 0.f && style.borderColor.w <= 0.f &&
	   style.pressedDarkening <= 0.f && style.hoverLightening <= 0.f && !style.isOutlineOnly)
		return;
	// An existing SpriteStyle is reused, so applying another style to the same sprite overwrites
	// its look instead of adding a second component.
	SpriteStyle &look = sprite.GetComponent<SpriteStyle>() ? *sprite.GetComponent<SpriteStyle>()
	                                                       : sprite.gameObject().AddComponent<SpriteStyle>();
	look.gradient = style.gradient;
	look.shadowColor = style.shadowColor;
	look.shadowOffset = style.shadowOffset;
	look.shadowSoftness = style.shadowSoftness;
	look.borderColor = style.borderColor;
	look.borderWidth = style.borderWidth;
	look.isOutlineOnly = style.isOutlineOnly;
	look.pressedDarkening = style.pressedDarkening;
	look.hoverLightening = style.hoverLightening;
}

void UiBuilder::ApplyTextStyle(Label &label, const std::string &styleName) const
{
	const auto found = content.textStyles.find(styleName);
	if(found == content.textStyles.end())
		return;
	const UiTextStyle &style = found->second;
	// The colour is optional and leaves the label's own in place when absent, while boldness and
	// shadow are overwritten each time. A caller whose colour must win therefore sets it after
	// this call.
	if(style.color)
		label.color = *style.color;
	LabelStyle &look = label.GetComponent<LabelStyle>() ? *label.GetComponent<LabelStyle>()
	                                                    : label.gameObject().AddComponent<LabelStyle>();
	look.isBold = style.isBold;
	look.shadowColor = style.shadowColor;
	look.shadowOffset = style.shadowOffset;
}

GameObject &UiBuilder::Group(const std::string &name, GameObject &parent, bool active)
{
	GameObject &group = world.CreateObject(name, &parent.transform());
	group.SetActive(active);
	return group;
}

void UiBuilder::Anchor(GameObject &object, const Rect &designRect, const UiAnchor &anchor)
{
	// A centred widget needs no anchor: the layout area stays centred in every window.
	if(anchor.min == glm::vec2(.5f) && anchor.max == glm::vec2(.5f))
		return;
	CanvasAnchor &placed = object.AddComponent<CanvasAnchor>();
	placed.anchorMin = anchor.min;
	placed.anchorMax = anchor.max;
	placed.designRect = designRect;
	// The position is copied here, so callers must set localPosition before they call Anchor.
	placed.designLocalPosition = object.transform().localPosition;
}

GameObject &UiBuilder::Placed(const std::string &name, GameObject &parent, const UiWidgetLayout **layout)
{
	// The object is created under its parent first, because PathOf needs that link to form the key
	// of its entry.
	GameObject &object = world.CreateObject(name, &parent.transform());
	const UiWidgetLayout &entry = content.Widget(PathOf(object));
	const glm::vec2 centre = entry.Center();
	const glm::vec3 parentPosition = parent.transform().Position();
	// The entry's centre is in canvas coordinates and is turned into an offset from the parent:
	// centre (640, 360) under a parent at (100, 60) gives (540, 300). Only the position is
	// subtracted, so this holds for parents without rotation or scale.
	object.transform().localPosition =
	    glm::vec3(centre.x - parentPosition.x, centre.y - parentPosition.y, 0.f);
	Anchor(object, Rect{entry.position, entry.position + entry.size}, content.AnchorOf(PathOf(object)));
	// The out parameter is optional; callers that need the size, colour or style ask for it, so as
	// not to look the entry up twice.
	if(layout)
		*layout = &entry;
	return object;
}

Sprite &UiBuilder::AddSprite(const std::string &name, GameObject &parent, const std::string &kind, int layer)
{
	const UiWidgetLayout *layout = nullptr;
	GameObject &object = Placed(name, parent, &layout);
	Sprite &sprite = object.AddComponent<Sprite>();
	sprite.size = layout->size;
	sprite.depth = depth + layer;
	// A style of its own also brings the colour of that kind, unless the entry gives one.
	const std::string look = layout->style && content.colors.count(*layout->style) ? *layout->style : kind;
	sprite.color = Color(look, *layout);
	// The style is applied even when it has no colour of its own: the sprite then takes its shape
	// and effects from the entry's style and its colour from the kind.
	ApplyStyle(sprite, layout->style.value_or(kind));
	return sprite;
}

Sprite &UiBuilder::AddBackdrop(GameObject &parent, const std::string &kind)
{
	GameObject &object = world.CreateObject("Backdrop", &parent.transform());
	const glm::vec3 parentPosition = parent.transform().Position();
	// The backdrop has no entry in the content, so its centre is worked out from the canvas size,
	// again relative to the parent.
	object.transform().localPosition =
	    glm::vec3(CANVAS_WIDTH * .5f - parentPosition.x, CANVAS_HEIGHT * .5f - parentPosition.y, 0.f);
	Sprite &sprite = object.AddComponent<Sprite>();
	sprite.size = {CANVAS_WIDTH, CANVAS_HEIGHT};
	// No layer is added, which keeps the backdrop below the screen's widgets, whose default layers
	// start at 1.
	sprite.depth = depth;
	sprite.color = Color(kind, UiWidgetLayout{});
	sprite.isBackground = true;
	ApplyStyle(sprite, kind);
	// It covers the whole window, whatever its shape.
	Anchor(object, Rect{{0.f, 0.f}, {CANVAS_WIDTH, CANVAS_HEIGHT}}, *UiContent::NamedAnchor("fill"));
	return sprite;
}

Label &UiBuilder::AddPlacedLabel(GameObject &parent, const std::string &name, const std::string &text,
                                 glm::vec2 centre, glm::vec2 size, float fontSize, TextAlignment alignment,
                                 const std::string &kind, int layer)
{
	GameObject &object = world.CreateObject(name, &parent.transform());
	// The centre is already relative to the parent, so nothing is subtracted here, unlike in
	// Placed. No anchor is added either, and the label simply follows its parent.
	object.transform().localPosition = glm::vec3(centre, 0.f);
	Label &label = object.AddComponent<Label>();
	label.size = size;
	label.depth = depth + layer;
	label.color = Color(kind, UiWidgetLayout{});
	label.fontSize = fontSize;
	label.alignment = alignment;
	label.SetText(text);
	return label;
}

Label &UiBuilder::AddLabel(const std::string &name, GameObject &parent, const std::string &text, int layer)
{
	const UiWidgetLayout *layout = nullptr;
	GameObject &object = Placed(name, parent, &layout);
	Label &label = object.AddComponent<Label>();
	label.size = layout->size;
	label.depth = depth + layer;
	label.color = Color("label", *layout);
	// Without a font size in the entry, a label 50 units high gets 30.
	label.fontSize = layout->fontSize.value_or(layout->size.y * DEFAULT_FONT_SHARE);
	label.isHitTarget = false;
	label.SetText(text);
	// A colour of the widget's own wins over its text style's.
	ApplyTextStyle(label, layout->style.value_or("label"));
	// Color has applied this colour once already, but ApplyTextStyle may have replaced it since.
	if(layout->color)
		label.color = *layout->color;
	return label;
}

namespace {
	// A label filling its owner's rectangle, centred on it.
	Label &AddCaption(World &world, GameObject &owner, const std::string &name, const std::string &text,
	                  glm::vec2 size, int depth, glm::vec4 color, float fontSize)
	{
		// The label stays centred on its owner unless the caller moves it, as AddToggle does.
		GameObject &object = world.CreateObject(name, &owner.transform());
		Label &label = object.AddComponent<Label>();
		label.size = size;
		label.depth = depth;
		label.color = color;
		label.fontSize = fontSize;
		// The text lies above its owner, so it must not take the pointer hits meant for the button
		// or toggle beneath.
		label.isHitTarget = false;
		label.SetText(text);
		return label;
	}
} // namespace

Button &UiBuilder::AddButton(const std::string &name, GameObject &parent, const std::string &caption,
                             const std::string &kind)
{
	Sprite &sprite = AddSprite(name, parent, kind);
	// AddSprite returns only the sprite, so the entry is fetched again for its font size. Without
	// one the caption takes 0.6 * 0.7 = 0.42 of the height, or 42 for a button 100 high.
	const UiWidgetLayout &layout = content.Widget(PathOf(sprite.gameObject()));
	Label &label = AddCaption(world, sprite.gameObject(), "Caption", caption, sprite.size,
	                          sprite.depth + CAPTION_LAYER_STEP, Color("caption", UiWidgetLayout{}),
	                          layout.fontSize.value_or(sprite.size.y * DEFAULT_FONT_SHARE * .7f));
	ApplyTextStyle(label, "caption");
	return sprite.gameObject().AddComponent<Button>();
}

Toggle &UiBuilder::AddToggle(const std::string &name, GameObject &parent, const std::string &caption)
{
	Sprite &sprite = AddSprite(name, parent, "button");
	GameObject &object = sprite.gameObject();
	const UiWidgetLayout &layout = content.Widget(PathOf(object));
	const float fontSize = layout.fontSize.value_or(sprite.size.y * DEFAULT_FONT_SHARE * .7f);
	// Caption on the left two thirds, state on the right third.
	const glm::vec2 captionSize{sprite.size.x * 2.f / 3.f, sprite.size.y};
	const glm::vec2 stateSize{sprite.size.x / 3.f, sprite.size.y};
	Label &captionLabel =
	    AddCaption(world, object, "Caption", caption, captionSize, sprite.depth + CAPTION_LAYER_STEP,
	               Color("caption", UiWidgetLayout{}), fontSize);
	// Shifts the caption so that its left edge meets the sprite's. At a width of 300 it is 200
	// wide and centred at -50, covering -150 to 50.
	captionLabel.transform().localPosition = {-sprite.size.x / 6.f, 0.f, 0.f};
	ApplyTextStyle(captionLabel, "caption");
	Label &state = AddCaption(world, object, "State", "Off", stateSize, sprite.depth + CAPTION_LAYER_STEP,
	                          Color("toggleState", UiWidgetLayout{}), fontSize);
	// The state label takes the rest: at a width of 300 it is 100 wide and centred at 100,
	// covering 50 to 150.
	state.transform().localPosition = {sprite.size.x / 3.f, 0.f, 0.f};
	ApplyTextStyle(state, "caption");
	// The caption text style may have brought its own colour, so the state's colour is set again
	// after it.
	state.color = Color("toggleState", UiWidgetLayout{});
	Toggle &toggle = object.AddComponent<Toggle>();
	// The indicator gets both the toggle and the label, linking the text of the state to the
	// toggle on the same object.
	ToggleIndicator &indicator = object.AddComponent<ToggleIndicator>();
	indicator.toggle = &toggle;
	indicator.stateLabel = &state;
	return toggle;
}

Slider &UiBuilder::AddSlider(const std::string &name, GameObject &parent)
{
	Sprite &track = AddSprite(name, parent, "sliderTrack");
	GameObject &object = track.gameObject();
	GameObject &fillObject = world.CreateObject("Fill", &object.transform());
	Sprite &fill = fillObject.AddComponent<Sprite>();
	// The bar starts as large as the track; the SliderFill below receives it together with the
	// slider.
	fill.size = track.size;
	fill.depth = track.depth + CAPTION_LAYER_STEP;
	fill.color = Color("sliderFill", UiWidgetLayout{});
	// Lets the pointer reach the track, which carries the Slider, through the bar drawn above it.
	fill.isHitTarget = false;
	ApplyStyle(fill, "sliderFill");
	Slider &slider = object.AddComponent<Slider>();
	slider.track = &track;
	SliderFill &filler = object.AddComponent<SliderFill>();
	filler.slider = &slider;
	filler.fill = &fill;
	return slider;
}

// Takes only its place and size from the entry; with no sprite there is no colour or style to
// apply.
Widget &UiBuilder::AddZone(const std::string &name, GameObject &parent, int layer)
{
	const UiWidgetLayout *layout = nullptr;
	GameObject &object = Placed(name, parent, &layout);
	Widget &zone = object.AddComponent<Widget>();
	zone.size = layout->size;
	zone.depth = depth + layer;
	return zone;
}

Label &UiBuilder::CaptionOf(Button &button)
{
	// Finds the label by the child name that AddButton gives it. Neither the child nor its Label
	// is checked, so the button must have both, and renaming the caption in AddButton means
	// changing it here too.
	return *button.transform().Find("Caption")->gameObject().GetComponent<Label>();
}

std::function<void()> UiCall(void (UIManager::*operation)())
{
	// Captures just the member pointer and looks the manager up at each call, so a copied handler
	// still reaches the current one. With no manager registered the call does nothing.
	return [operation] {
		if(UIManager *manager = World::CurrentService<UIManager>())
			(manager->*operation)();
	};
}
