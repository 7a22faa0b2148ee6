// SPDX-License-Identifier: MIT
// Mapping window pixels to canvas units and back: the height always spans 720 units, the
// width follows the aspect and the 1280-unit layout stays centred.
#include "platform/ui/CanvasScaler.h"

#include "platform/Log.h"

#include <gtest/gtest.h>

TEST(UiCanvasScaler, MapsWindowPixelsToCanvasUnitsForEveryAspect)
{
	struct Case {
		glm::ivec2 window;
		glm::vec2 pixel;
		glm::vec2 canvas;
		const char *why;
	};
	// The scale is the smaller of width / 1280 and height / 720, and what is left over is split
	// evenly. For 1920 x 720 that is 1, so 1920 units are visible and the left edge lies at -(1920
	// - 1280) / 2 = -320. For 960 x 720 it is .75, so 960 units are visible in height and the
	// bottom lies at -(960 - 720) / 2 = -120.
	const Case cases[] = {
	    {{1280, 720}, {0.f, 0.f}, {0.f, 720.f}, "top-left pixel is the canvas's top-left: y flips"},
	    {{1280, 720}, {1280.f, 720.f}, {1280.f, 0.f}, "bottom-right corner"},
	    {{2560, 1440}, {1280.f, 720.f}, {640.f, 360.f}, "twice the size: two pixels per unit"},
	    {{1920, 720}, {0.f, 360.f}, {-320.f, 360.f}, "a wider window shows more on the left of the layout"},
	    {{1920, 720}, {960.f, 360.f}, {640.f, 360.f}, "and keeps the layout centred"},
	    {{960, 720}, {0.f, 720.f}, {0.f, -120.f}, "4:3 shows the whole layout's width and more below"},
	    {{960, 720}, {0.f, 0.f}, {0.f, 840.f}, "and more above"},
	    {{800, 600}, {400.f, 300.f}, {640.f, 360.f}, "800 x 600 keeps the layout centred"},
	    {{720, 1280}, {360.f, 640.f}, {640.f, 360.f}, "portrait: the centre stays the centre"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		const CanvasScaler scaler(c.window.x, c.window.y);
		const glm::vec2 canvas = scaler.ToCanvas(c.pixel);
		EXPECT_FLOAT_EQ(canvas.x, c.canvas.x);
		EXPECT_FLOAT_EQ(canvas.y, c.canvas.y);
		// The way back has to undo the way there; the small tolerance allows for rounding in
		// scales such as .5625.
		const glm::vec2 back = scaler.ToWindow(canvas);
		EXPECT_NEAR(back.x, c.pixel.x, 1e-3f);
		EXPECT_NEAR(back.y, c.pixel.y, 1e-3f);
		// The whole layout area is always on screen.
		EXPECT_LE(scaler.LeftEdge(), 0.f);
		EXPECT_LE(scaler.BottomEdge(), 0.f);
		EXPECT_GE(scaler.RightEdge(), CANVAS_WIDTH);
		EXPECT_GE(scaler.TopEdge(), CANVAS_HEIGHT);
		// The side that sets the scale fits the layout exactly, and only the other one may show
		// more.
		EXPECT_TRUE(scaler.VisibleSize().x == CANVAS_WIDTH || scaler.VisibleSize().y == CANVAS_HEIGHT);
		EXPECT_FLOAT_EQ(scaler.RightEdge() - scaler.LeftEdge(), scaler.VisibleSize().x);
		EXPECT_FLOAT_EQ(scaler.TopEdge() - scaler.BottomEdge(), scaler.VisibleSize().y);
	}
}

TEST(UiCanvasScaler, RefusesAnEmptyWindowLoudly)
{
	Log::SetEcho(false);
	Log::ClearHistory();
	// A width of 0 would make the scale 0, and turning pixels into units would divide by it. The
	// scaler falls back to one pixel per unit and the plain 1280-wide layout.
	const CanvasScaler scaler(0, 720);
	Log::SetEcho(true);
	EXPECT_TRUE(Log::Contains("0 x 720"));
	EXPECT_FLOAT_EQ(scaler.PixelsPerUnit(), 1.f);
	EXPECT_FLOAT_EQ(scaler.VisibleSize().x, 1280.f);
}
