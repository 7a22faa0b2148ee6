// SPDX-License-Identifier: MIT
#include "platform/render/gl/Shaders.h"

// Holds the GLSL text of the programs that draw meshes, sky, the stretched scene, shadows,
// particles and the canvas. The bodies carry no version line, so the text to compile is a header,
// then an optional define, then a body; GLSL wants #version ahead of everything else. A vertex
// body and its fragment body meet through varyings of the same name and type, so both sides change
// together. Meshes, shadows and particles share one fog function, while the sky blends to the same
// fog colour by height.
std::string Shaders::ShaderHeader()
{
	// Precision statements are accepted and ignored by desktop GLSL, and required by ES.
	return "#version 330 core\nprecision highp float;\nprecision highp int;\n";
}

// Differs from ShaderHeader() only in the version line. GLSL ES gives fragment shaders no default
// float precision, and the bodies declare none, so they rely on the precision lines here to
// compile.
std::string Shaders::EsShaderHeader()
{
	return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

// Has to go into both mesh stages. A textured fragment build reads vLight, vUv and vFog, which
// only the textured vertex build writes; the opposite mix would show vColor before light and fog
// were applied.
const char *const Shaders::TEXTURED_DEFINE = "#define TEXTURED 1\n";
// Only UI_FRAGMENT tests the three canvas defines, so one UI_VERTEX text serves every build.
// UI_FLAT is tested first, then UI_SOLID, then UI_TEXT, so one define per build is enough.
const char *const Shaders::UI_SOLID_DEFINE = "#define UI_SOLID 1\n";
// This build has no mode test left: it takes each quad's coverage from the distance field, so its
// batches should hold only mode 2 quads.
const char *const Shaders::UI_TEXT_DEFINE = "#define UI_TEXT 1\n";
// This build applies neither edge nor texture and never discards, so a quad's colour and alpha
// reach blending just as they were interpolated.
const char *const Shaders::UI_FLAT_DEFINE = "#define UI_FLAT 1\n";

// Distance fog towards the fog colour, worked out per vertex by every program that fogs. It
// eases in from the fog's start and into its end (a smoothstep of the distance), so the
// scene thickens into the fog with no band where the fog begins and nothing pops at the end,
// where far objects are culled fully fogged.
#define FOG_UNIFORMS                                                                                         \
	"uniform vec3 uCameraPosition;\n"                                                                        \
	"uniform vec3 uFogColor;\n"                                                                              \
	"uniform vec3 uFog;  // start, end, enabled\n"                                                           \
	"float FogFactor(vec3 world) {\n"                                                                        \
	"	if(uFog.z < 0.5) return 0.0;\n"                                                                        \
	"	float t = clamp((length(world - uCameraPosition) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, "       \
	"1.0);\n"                                                                                                \
	"	return t * t * (3.0 - 2.0 * t);\n"                                                                     \
	"}\n"

// iModel0 to iModel3 are the columns of the placement. Light indices are packed four to a word,
// lowest byte first: light 5 is the second byte of iLights.y, so 0x00000C07 there gives index 12.
// An index must stay below 64, the size of the block's arrays, and lights past the eighth are
// ignored. Falloff reaches zero at the range: at half of it, (1 - 0.25) squared is 0.5625. A cone
// cosine of -1.5 or less, which no real cosine reaches, marks a point light and skips the cone.
const char *const Shaders::MESH_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in uvec2 iLights;
layout(location = 10) in vec2 iLightInfo;  // light count, emissive

layout(std140) uniform SceneLights
{
	vec4 lightPositionRange[64];
	vec4 lightRadianceCone[64];
	vec4 lightDirectionSoft[64];
};

uniform mat4 uViewProjection;
uniform vec3 uAmbient;
uniform vec3 uSunDirection;
uniform vec3 uSunRadiance;
)" FOG_UNIFORMS R"(
// Built twice: with TEXTURED defined for batches with a picture, which pass the light and
// the fog on to be applied per pixel, and without, where the vertex works out the final lit
// and fogged colour and the fragment only writes it. On a software renderer every varying
// and every texture fetch is paid per pixel, so the untextured bulk of the scene gets one.
out vec4 vColor;
#ifdef TEXTURED
out vec3 vLight;
out vec2 vUv;
out float vFog;
#endif

// Lighting is worked out per vertex. Every face of a low-poly mesh has its own vertices and
// its face normal, so the sun and the ambient light shade each facet evenly, exactly as per
// pixel; point and spot lights blend across a face between its corners, which is why large
// surfaces (the ground, the road) are built from cells. Per pixel it would cost several
// times more on a software renderer, for little that a player could see.
vec3 Lighting(vec3 world, vec3 normal)
{
	vec3 light = uAmbient + uSunRadiance * max(dot(normal, uSunDirection), 0.0);
	int count = int(iLightInfo.x);
	for(int i = 0; i < 8; ++i)
	{
		if(i >= count)
			break;
		uint word = i < 4 ? iLights.x : iLights.y;
		int index = int((word >> uint((i & 3) * 8)) & 255u);
		vec4 positionRange = lightPositionRange[index];
		vec3 toLight = positionRange.xyz - world;
		float dist = length(toLight);
		if(dist >= positionRange.w)
			continue;
		vec3 direction = toLight / max(dist, 0.0001);
		float x = dist / positionRange.w;
		float falloff = clamp(1.0 - x * x, 0.0, 1.0);
		falloff *= falloff;
		vec4 radianceCone = lightRadianceCone[index];
		if(radianceCone.w > -1.5)
		{
			vec4 directionSoft = lightDirectionSoft[index];
			float cosine = dot(-direction, directionSoft.xyz);
			falloff *= clamp((cosine - radianceCone.w) / max(directionSoft.w - radianceCone.w, 0.0001), 0.0, 1.0);
		}
		light += radianceCone.rgb * (max(dot(normal, direction), 0.0) * falloff);
	}
	return light;
}

void main()
{
	mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
	vec4 world = model * vec4(aPosition, 1.0);
	mat3 linear = mat3(model);
	// For a placement of rotation times scale, dividing by the squared scale before
	// applying it gives the inverse transpose, so normals stay normal under stretching.
	vec3 squaredScale = vec3(dot(linear[0], linear[0]), dot(linear[1], linear[1]), dot(linear[2], linear[2]));
	vec3 normal = normalize(linear * (aNormal / max(squaredScale, vec3(1e-8))));
	vec4 albedo = aColor * iColor;
	vec3 light = iLightInfo.y > 0.5 ? vec3(1.0) : Lighting(world.xyz, normal);
#ifdef TEXTURED
	vColor = albedo;
	vLight = light;
	vUv = aUv;
	vFog = FogFactor(world.xyz);
#else
	vColor = vec4(mix(albedo.rgb * light, uFogColor, FogFactor(world.xyz)), albedo.a);
#endif
	gl_Position = uViewProjection * world;
}
)";

// The textured build keeps the vertex stage's order: albedo, then light, then fog. Fogging before
// lighting would tint the fog with the sun. Alpha is neither lit nor fogged. In that build both
// stages declare uFogColor, which is one uniform to the linker, so the two declarations must keep
// the same type.
const char *const Shaders::MESH_FRAGMENT = R"(
in vec4 vColor;
#ifdef TEXTURED
uniform sampler2D uTexture;
uniform vec3 uFogColor;
in vec3 vLight;
in vec2 vUv;
in float vFog;
#endif

layout(location = 0) out vec4 fragColor;

void main()
{
#ifdef TEXTURED
	vec4 albedo = vColor * texture(uTexture, vUv);
	fragColor = vec4(mix(albedo.rgb * vLight, uFogColor, vFog), albedo.a);
#else
	fragColor = vColor;
#endif
}
)";

// Adding the camera position keeps the dome centred on the viewer. Writing w as z makes the depth
// exactly 1 after the divide, so against a depth buffer cleared to 1 the sky needs a less-or-equal
// test to show. With fog on, a direction of height 0.06 is half fog and half sky, and from 0.12 up
// there is no fog left. uSkyPower must be above zero, since pow(0, 0) is undefined at the horizon.
const char *const Shaders::SKY_VERTEX = R"(
// A point of the unit sky dome. Its buffer holds three components, so OpenGL fills the
// fourth with 1: the sky's opacity, passed on as its colour's alpha. Read from the vertex
// rather than written as a constant (which the linker would fold into the fragment program),
// it makes the sky's fragment program read all four components of one input, as the mesh
// program's does, and the software renderer then sets up both programs' triangles with one
// function: it compiles one for each different set of inputs, in every process.
layout(location = 0) in vec4 aDirection;

uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform float uSkyPower;
uniform vec3 uFogColor;
uniform float uFogEnabled;

out vec4 vColor;

void main()
{
	// The gradient is worked out at the dome's corners, which are dense near the horizon
	// where it changes fastest; the pixels between only blend.
	float elevation = clamp(aDirection.y, 0.0, 1.0);
	vec3 sky = mix(uSkyHorizon, uSkyTop, pow(elevation, uSkyPower));
	// Near the horizon the sky turns into the fog, so that fogged hills and roads meet it
	// without a seam.
	if(uFogEnabled > 0.5)
		sky = mix(uFogColor, sky, smoothstep(0.0, 0.12, aDirection.y));
	vColor = vec4(sky, aDirection.w);
	vec4 position = uViewProjection * vec4(uCameraPosition + aDirection.xyz, 1.0);
	// On the far plane, behind everything drawn before it.
	gl_Position = position.xyww;
}
)";

// Reads all four components of vColor, as the untextured mesh build does. Writing a constant alpha
// here would drop one and give the sky a different set of inputs.
const char *const Shaders::SKY_FRAGMENT = R"(
in vec4 vColor;
layout(location = 0) out vec4 fragColor;

void main()
{
	fragColor = vColor;
}
)";

// The scene drawn below full size, stretched over the window: one triangle that covers the
// screen, made from the vertex number, reading the scene's picture with linear filtering.
const char *const Shaders::STRETCH_VERTEX = R"(
out vec2 vUv;

void main()
{
	vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
	vUv = corner;
	gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Vertices 0, 1 and 2 get the corners (0,0), (2,0) and (0,2), which land at (-1,-1), (3,-1) and
// (-1,3) in clip space. The part inside the window therefore has vUv from 0 to 1. The scene's own
// alpha is replaced by 1, so whatever blending left there does not reach the window.
const char *const Shaders::STRETCH_FRAGMENT = R"(
in vec2 vUv;
uniform sampler2D uScene;
layout(location = 0) out vec4 fragColor;

void main()
{
	fragColor = vec4(texture(uScene, vUv).rgb, 1.0);
}
)";

// Vertex numbers 0 to 3 give the corners (-1,-1), (1,-1), (-1,1) and (1,1), the order of a
// triangle strip. iAxes holds two half axes in world x and z: with centre (10,0,5) and axes
// (2,0,0,1), vertex 3 lands at (12,0,6). The quad stays level at the centre's height. Fog fades
// the alpha instead of tinting the colour: with fog from 100 to 300, a corner at distance 150 has
// t = 0.25 and a factor of about 0.16, so it keeps about 0.84.
const char *const Shaders::SHADOW_VERTEX = R"(
layout(location = 0) in vec4 iCenterAlpha;
layout(location = 1) in vec4 iAxes;

uniform mat4 uViewProjection;
uniform vec4 uShadowColor;
)" FOG_UNIFORMS R"(

out vec2 vCorner;
out float vAlpha;

void main()
{
	vec2 corner = vec2(float(gl_VertexID & 1) * 2.0 - 1.0, float((gl_VertexID >> 1) & 1) * 2.0 - 1.0);
	vec2 offset = iAxes.xy * corner.x + iAxes.zw * corner.y;
	vec3 world = iCenterAlpha.xyz + vec3(offset.x, 0.0, offset.y);
	vCorner = corner;
	vAlpha = iCenterAlpha.w * uShadowColor.a * (1.0 - FogFactor(world));
	gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// r is 1 at the middle of each side and about 1.19 at the quad's corners, so the shape touches the
// sides and the corners are clear. The shadow is full up to 0.55 and half at 0.775. vAlpha already
// contains uShadowColor.a, so only the rgb is used here; multiplying by it again would square the
// opacity.
const char *const Shaders::SHADOW_FRAGMENT = R"(
uniform vec4 uShadowColor;

in vec2 vCorner;
in float vAlpha;
layout(location = 0) out vec4 fragColor;

void main()
{
	// A rounded rectangle (the superellipse x^4 + y^4 = 1) with a soft rim: a car's footprint.
	vec2 q = vCorner * vCorner;
	float r = sqrt(sqrt(q.x * q.x + q.y * q.y));
	fragColor = vec4(uShadowColor.rgb, (1.0 - smoothstep(0.55, 1.0, r)) * vAlpha);
}
)";

// The view and projection matrices stay apart because the corner is added in view space, which
// keeps the quad facing the camera whichever way it turns. The size is the full width: 2 puts the
// corners 1 unit to each side. Fog is taken at the centre, so the whole particle fades evenly.
const char *const Shaders::PARTICLE_VERTEX = R"(
layout(location = 0) in vec4 iPositionSize;
layout(location = 1) in vec4 iColor;

uniform mat4 uView;
uniform mat4 uProjection;
)" FOG_UNIFORMS R"(

out vec2 vCorner;
out vec4 vColor;

void main()
{
	vec2 corner = vec2(float(gl_VertexID & 1) * 2.0 - 1.0, float((gl_VertexID >> 1) & 1) * 2.0 - 1.0);
	vec4 view = uView * vec4(iPositionSize.xyz, 1.0);
	view.xy += corner * (iPositionSize.w * 0.5);
	vCorner = corner;
	vColor = vec4(iColor.rgb, iColor.a * (1.0 - FogFactor(iPositionSize.xyz)));
	gl_Position = uProjection * view;
}
)";

// The dot product is the squared distance from the centre, which saves a square root. The disc is
// full out to radius 0.5 (0.25 squared), half at a squared distance of 0.625, and gone at radius
// 1, so the quad's corners never show.
const char *const Shaders::PARTICLE_FRAGMENT = R"(
in vec2 vCorner;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;

void main()
{
	fragColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.25, 1.0, dot(vCorner, vCorner))));
}
)";

// With a gradient of 0.1 and a half height of 20, a corner at y = 20 has its colour multiplied by
// 1.1 and one at y = -20 by 0.9. The clamp holds corners that lie outside the shape to the same
// ends, and a zero half height skips the division. vStyle is flat, so the fragments take it from
// one vertex of their triangle: all corners of a quad must carry the same style.
const char *const Shaders::UI_VERTEX = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;  // canvas units from the rounded rectangle's centre, its half size
layout(location = 4) in vec4 aStyle;  // corner radius, mode, gradient, edge softness

uniform mat4 uProjection;

out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
flat out vec4 vStyle;

void main()
{
	vUv = aUv;
	// The gradient is linear in the height, so the corners carry it and the rasteriser
	// interpolates it: the top lighter, the bottom darker.
	float height = aShape.w > 0.0 ? clamp(aShape.y / aShape.w, -1.0, 1.0) : 0.0;
	vColor = vec4(clamp(aColor.rgb * (1.0 + aStyle.z * height), 0.0, 1.0), aColor.a);
	vShape = aShape;
	vStyle = aStyle;
	gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// Modes are floats compared at the halves: 0 is a plain shape, 1 a textured shape, 2 text and 3
// flat. RoundedBox is negative inside: with half size (50,20) and radius 5, the point (48,0) gives
// q = (3,-15) and a distance of -2. A negative softness makes a ring: at -3, with one unit per
// pixel, that point is kept, while one 5 units inside gets alpha 0. uUnitsPerPixel must be above
// zero because the edge is divided by it.
const char *const Shaders::UI_FRAGMENT = R"(
uniform sampler2D uTexture;
uniform float uUnitsPerPixel;

in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
flat in vec4 vStyle;
layout(location = 0) out vec4 fragColor;

float RoundedBox(vec2 p, vec2 halfSize, float radius)
{
	vec2 q = abs(p) - halfSize + radius;
	return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}

// The software renderer pays for both sides of a branch on most pixels, so the plain and
// the text quads, which cover most of the canvas, get builds without the other's work.
float ShapeAlpha()
{
	// The edge is smoothed over one pixel, or over the softness of a shadow (which reaches
	// that far out of its shape).
	float edge = RoundedBox(vShape.xy, vShape.zw, vStyle.x);
	float soft = max(uUnitsPerPixel, vStyle.w * 2.0);
	float alpha = clamp(0.5 - edge / soft, 0.0, 1.0);
	// A ring: only the band this wide inside the edge.
	if(vStyle.w < 0.0)
		alpha *= clamp(0.5 + (edge - vStyle.w) / uUnitsPerPixel, 0.0, 1.0);
	return alpha;
}

float TextAlpha()
{
	// The distance field is 0.5 on the outline; the edge is smoothed over about one screen
	// pixel at whatever size the glyph is drawn.
	float field = texture(uTexture, vUv).r;
	float width = max(fwidth(field) * 0.75, 0.001);
	return smoothstep(0.5 - width, 0.5 + width, field);
}

// Every build reads each component of every input that the build for all kinds reads (vUv,
// vColor, vShape, and vStyle's x, y and w), so that they all have one set of inputs. The
// software renderer compiles a triangle set-up function for each different set of a fragment
// program's inputs, in every process and with no cache (5 to 8 ms each): one set for the
// whole canvas is one compile at start instead of three. The builds that need less of them
// read the rest here, in a pick no quad takes (no mode is negative), so no pixel changes; it
// costs the interpolation of the extra components.
void KeepEveryInput(inout vec4 color)
{
	if(vStyle.y < 0.0)
		color = vec4(vUv, vShape.x + vShape.y + vStyle.x, vShape.z + vShape.w + vStyle.w);
}

void main()
{
#if defined(UI_FLAT)
	// The inside of a flattened sprite, clear of every edge: much of the canvas's pixels, and
	// the cheapest a blended pixel gets.
	fragColor = vColor;
	KeepEveryInput(fragColor);
#else
	vec4 color = vColor;
#if defined(UI_SOLID)
	color.a *= ShapeAlpha();
#elif defined(UI_TEXT)
	color.a *= TextAlpha();
#else
	// Mode 3, a flat quad, keeps its colour as it is.
	if(vStyle.y > 1.5 && vStyle.y < 2.5)
		color.a *= TextAlpha();
	else if(vStyle.y < 1.5)
	{
		if(vStyle.y > 0.5)
			color *= texture(uTexture, vUv);
		color.a *= ShapeAlpha();
	}
#endif
#if defined(UI_SOLID) || defined(UI_TEXT)
	KeepEveryInput(color);
#endif
	if(color.a <= 0.0)
		discard;
	fragColor = color;
#endif
}
)";
