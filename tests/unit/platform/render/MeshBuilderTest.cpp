// SPDX-License-Identifier: MIT
// The procedural shapes: sizes of what they produce, faces turned outwards and wound the
// way the renderer culls, bounds, placement, and refusal of impossible parts.
#include "platform/render/MeshBuilder.h"

#include "platform/Log.h"

#include <array>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace {
	// Every triangle's winding agrees with its vertices' normal (counter-clockwise seen from
	// the front in the runtime's left-handed axes), and the normals are unit length.
	void ExpectConsistentFaces(const Mesh &mesh)
	{
		// The loop below indexes the arrays without checks of its own, so an invalid mesh has to
		// stop here. The assertion leaves this helper, not the calling test.
		ASSERT_TRUE(mesh.IsValid());
		for(size_t i = 0; i < mesh.indices.size(); i += 3)
		{
			const glm::vec3 &a = mesh.positions[mesh.indices[i]];
			const glm::vec3 &b = mesh.positions[mesh.indices[i + 1]];
			const glm::vec3 &c = mesh.positions[mesh.indices[i + 2]];
			// The operands are swapped against the usual b - a, c - a to suit left-handed axes.
			// For a = (0,0,0), b = (1,0,0), c = (0,0,1) the result is (0,1,0), a face seen from
			// above. Its length is twice the triangle's area, so zero means a collapsed triangle.
			const glm::vec3 wound = glm::cross(c - a, b - a);
			ASSERT_GT(glm::length(wound), 0.f) << "a zero-area triangle at " << i / 3;
			// Reading the first corner alone is enough because the shapes are flat shaded. The .99
			// below allows about 8 degrees, while normals smoothed around an 8-sided cylinder
			// would be 22.5 degrees off.
			const glm::vec3 normal = mesh.normals[mesh.indices[i]];
			EXPECT_NEAR(glm::length(normal), 1.f, 1e-4f);
			EXPECT_GT(glm::dot(glm::normalize(wound), normal), .99f)
			    << "triangle " << i / 3 << " is wound backwards";
		}
	}

	// For a convex solid: every face looks away from the centre.
	void ExpectOutwardFaces(const Mesh &mesh, const glm::vec3 &center)
	{
		for(size_t i = 0; i < mesh.indices.size(); i += 3)
		{
			const glm::vec3 middle = (mesh.positions[mesh.indices[i]] + mesh.positions[mesh.indices[i + 1]] +
			                          mesh.positions[mesh.indices[i + 2]]) /
			                         3.f;
			// From a point inside a convex solid, the way to a face's middle has a positive part
			// along that face's outward normal. In a hollow or bent shape this could fail for a
			// correct face.
			EXPECT_GT(glm::dot(mesh.normals[mesh.indices[i]], middle - center), 0.f)
			    << "triangle " << i / 3 << " faces in";
		}
	}
} // namespace

TEST(MeshBuilder, BuildsEachShapeWithItsFacesAndBounds)
{
	struct Case {
		std::function<void(MeshBuilder &)> build;
		// Faces don't share vertices, since each needs its own normal: a box counts 6 x 4 = 24,
		// not 8.
		size_t vertices;
		size_t triangles;
		glm::vec3 min;
		glm::vec3 max;
		bool isSolid; // convex and closed
		const char *why;
	};
	const glm::vec4 white(1.f);
	const Case cases[] = {
	    {[&](MeshBuilder &b) {
		     b.Box({0, 0, 0}, {2, 4, 6}, white);
	     },
	     24,
	     12,
	     {-1, -2, -3},
	     {1, 2, 3},
	     true,
	     "a box: four corners of its own on each of six faces"},
	    {[&](MeshBuilder &b) {
		     // 6 faces and 12 strips of four vertices plus 8 corners of three make 24 + 48 + 24 =
		     // 96; in triangles, 12 + 24 + 8 = 44.
		     b.BevelledBox({0, 0, 0}, {2, 2, 2}, .2f, white);
	     },
	     96,
	     44,
	     {-1, -1, -1},
	     {1, 1, 1},
	     true,
	     "a bevelled box: 6 faces, 12 edge strips, 8 corner triangles"},
	    {[&](MeshBuilder &b) {
		     b.TaperedBox({0, 0, 0}, {2, 2, 2}, {1, 1}, white);
	     },
	     24,
	     12,
	     {-1, -1, -1},
	     {1, 1, 1},
	     true,
	     "a tapered box keeps its footprint"},
	    {[&](MeshBuilder &b) {
		     // Against a box's 24 vertices and 12 triangles, the lost front face takes 4 and 2,
		     // and each side that becomes a triangle takes 1 and 1, leaving 18 and 8.
		     b.Wedge({0, 0, 0}, {2, 2, 2}, 0.f, white);
	     },
	     18,
	     8,
	     {-1, -1, -1},
	     {1, 1, 1},
	     true,
	     "a wedge down to nothing drops its front face and has triangular sides"},
	    {[&](MeshBuilder &b) {
		     // The sides have 8 x 4 = 32 vertices and the caps 2 x 8 = 16. An octagon splits into
		     // 6 triangles, so 16 + 12 = 28.
		     b.Cylinder({0, 0, 0}, 1.f, 2.f, 8, white);
	     },
	     48,
	     28,
	     {-1, -1, -1},
	     {1, 1, 1},
	     true,
	     "a cylinder along x: 8 side quads and two octagon caps"},
	    {[&](MeshBuilder &b) {
		     // The base corners sit 60 degrees apart starting on the x axis, so x reaches the full
		     // radius but z just sin 60 = .866. The base needs no centre vertex: 6 corners make 4
		     // triangles.
		     b.Cone({0, -1, 0}, 1.f, 2.f, 6, white);
	     },
	     24,
	     10,
	     {-1, -1, -.866f},
	     {1, 1, .866f},
	     true,
	     "a cone: 6 side triangles and a hexagon base"},
	    {[&](MeshBuilder &b) {
		     // Of the 4 rings, the two at the poles give 12 triangles and the two between give 12
		     // quads: 36 + 48 = 84 vertices and 12 + 24 = 36 triangles.
		     b.Sphere({0, 0, 0}, 1.f, 4, 6, white);
	     },
	     84,
	     36,
	     {-1, -1, -.866f},
	     {1, 1, .866f},
	     true,
	     "a sphere: triangles at the poles, quads between"},
	    {[&](MeshBuilder &b) {
		     // The 6 cells keep four vertices each, even where they touch.
		     b.Plane({0, 0, 0}, {4, 6}, white, {2, 3});
	     },
	     24,
	     12,
	     {-2, 0, -3},
	     {2, 0, 3},
	     false,
	     "a plane of 2 x 3 cells"},
	    {[&](MeshBuilder &b) {
		     // The points of the two edges pair up by position, so three on each side give two
		     // quads.
		     b.Strip({{-1, 0, 0}, {-1, 0, 1}, {-1, 0, 2}}, {{1, 0, 0}, {1, 0, 1}, {1, 0, 2}}, white);
	     },
	     8,
	     4,
	     {-1, 0, 0},
	     {1, 0, 2},
	     false,
	     "a strip of two quads"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		MeshBuilder builder;
		c.build(builder);
		const Mesh mesh = builder.Build();
		EXPECT_EQ(mesh.VertexCount(), c.vertices);
		EXPECT_EQ(mesh.TriangleCount(), c.triangles);
		const Bounds bounds = mesh.LocalBounds();
		for(int axis = 0; axis < 3; ++axis)
		{
			EXPECT_NEAR(bounds.min[axis], c.min[axis], 1e-3f);
			EXPECT_NEAR(bounds.max[axis], c.max[axis], 1e-3f);
		}
		ExpectConsistentFaces(mesh);
		// A plane or strip has no inside to face away from; FlatSurfacesFaceUp checks their
		// direction instead.
		if(c.isSolid)
		{
			// The average of a convex solid's corners lies inside it.
			glm::vec3 inside(0.f);
			for(const glm::vec3 &position : mesh.positions)
				inside += position / static_cast<float>(mesh.VertexCount());
			ExpectOutwardFaces(mesh, inside);
		}
	}
}

TEST(MeshBuilder, FlatSurfacesFaceUp)
{
	MeshBuilder builder;
	builder.Plane({0.f, 0.f, 0.f}, {2.f, 2.f}, glm::vec4(1.f));
	// With the left edge given first and both edges running towards +z, the strip must face up.
	builder.Strip({{-1, 0, 0}, {-1, 0, 1}}, {{1, 0, 0}, {1, 0, 1}}, glm::vec4(1.f));
	for(const glm::vec3 &normal : builder.Build().normals)
		EXPECT_NEAR(normal.y, 1.f, 1e-5f) << "ground the camera looks down on must face it";
}

TEST(MeshBuilder, PlacesPartsAndKeepsFacesOutwardUnderAMirror)
{
	const glm::vec4 red(1.f, 0.f, 0.f, 1.f);
	MeshBuilder builder;
	// The scale applies first: the box centre at x = 1 goes to -1 and then to 4. A negative scale
	// also reverses the winding, so the builder has to turn the triangles round for the face
	// checks to pass.
	builder.SetPlacement(glm::translate(glm::mat4(1.f), {5.f, 0.f, 0.f}) *
	                     glm::scale(glm::mat4(1.f), {-1.f, 1.f, 1.f}));
	builder.Box({1.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, red);
	const Mesh mesh = builder.Build();
	EXPECT_NEAR(mesh.LocalBounds().Center().x, 4.f, 1e-5f) << "mirrored about x, then moved";
	ExpectConsistentFaces(mesh);
	ExpectOutwardFaces(mesh, {4.f, 0.f, 0.f});
	EXPECT_EQ(mesh.colors.front(), red) << "the part's colour is baked into its vertices";
}

TEST(MeshBuilder, AppendsAnotherMeshPlacedAndTinted)
{
	MeshBuilder wheel;
	wheel.Wheel({0.f, 0.f, 0.f}, .4f, .3f, 8, glm::vec4(.1f, .1f, .1f, 1.f), glm::vec4(.8f, .8f, .8f, 1.f));
	const Mesh part = wheel.Build();
	MeshBuilder car;
	// Added before a placement is set, so the body stays where its own centre puts it.
	car.Box({0.f, 1.f, 0.f}, {2.f, 1.f, 4.f}, glm::vec4(1.f));
	const size_t before = car.VertexCount();
	for(float side : {-1.f, 1.f})
	{
		// side both moves the wheel and mirrors it at -1, so the same face of the one wheel mesh
		// points outwards on either side of the car.
		car.SetPlacement(glm::translate(glm::mat4(1.f), {side, .4f, 1.3f}) *
		                 glm::scale(glm::mat4(1.f), {side, 1.f, 1.f}));
		car.Append(part, glm::vec4(.5f, 1.f, 1.f, 1.f));
	}
	const Mesh mesh = car.Build();
	EXPECT_EQ(mesh.VertexCount(), before + 2 * part.VertexCount());
	ExpectConsistentFaces(mesh);
	// The last vertex of the car comes from the last appended wheel, so it matches the last vertex
	// of the part.
	EXPECT_FLOAT_EQ(mesh.colors.back().x, part.colors.back().x * .5f) << "the tint multiplies the colours";
	// -1 is the wheel's placement, .15 half its width of .3, and .01 the rim's overhang.
	EXPECT_NEAR(mesh.LocalBounds().min.x, -1.f - .15f - .01f, 1e-4f)
	    << "the left wheel's rim stands out of the tyre";
}

TEST(MeshBuilder, SkipsImpossiblePartsWithAnError)
{
	struct Case {
		std::function<void(MeshBuilder &)> build;
		const char *part;
	};
	const Case cases[] = {
	    {[](MeshBuilder &b) {
		     b.Box({}, {1, 0, 1}, glm::vec4(1));
	     },
	     "box"},
	    {[](MeshBuilder &b) {
		     // Bevels of .6 from both ends need 1.2 of an edge that is 1 long.
		     b.BevelledBox({}, {1, 1, 1}, .6f, glm::vec4(1));
	     },
	     "bevelled box"},
	    {[](MeshBuilder &b) {
		     // The front height of 2 exceeds the wedge's full height of 1.
		     b.Wedge({}, {1, 1, 1}, 2.f, glm::vec4(1));
	     },
	     "wedge"},
	    {[](MeshBuilder &b) { b.Cylinder({}, 1.f, 1.f, 2, glm::vec4(1)); }, "cylinder"},
	    {[](MeshBuilder &b) { b.Cone({}, -1.f, 1.f, 8, glm::vec4(1)); }, "cone"},
	    {[](MeshBuilder &b) { b.Sphere({}, 1.f, 1, 8, glm::vec4(1)); }, "sphere"},
	    {[](MeshBuilder &b) {
		     // One point on each side spans no quad.
		     b.Strip({{0, 0, 0}}, {{1, 0, 0}}, glm::vec4(1));
	     },
	     "strip"},
	};
	// The errors are expected, so they are kept off the console. The setting is shared by all
	// tests and has to be put back at the end.
	Log::SetEcho(false);
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.part);
		// Without this, a line logged by an earlier case could satisfy the check.
		Log::ClearHistory();
		MeshBuilder builder;
		c.build(builder);
		// A refused part must add nothing at all, not the vertices it got to before the refusal.
		EXPECT_EQ(builder.VertexCount(), 0u);
		EXPECT_TRUE(Log::Contains(std::string("skipped a ") + c.part));
	}
	Log::SetEcho(true);
}

TEST(SliceAlongZ, PutsEachTriangleInTheSliceHoldingItAndTheRestLast)
{
	MeshBuilder builder;
	const glm::vec4 white(1.f);
	builder.Box({0.f, 0.f, 5.f}, glm::vec3(1.f), white);         // in the first slice
	builder.Box({0.f, 0.f, 15.f}, glm::vec3(1.f), white);        // in the second
	builder.Box({0.f, 0.f, 29.5f}, glm::vec3(1.f), white);       // its back face on the end: the third
	builder.Box({0.f, 0.f, 10.f}, glm::vec3(1.f), white);        // its sides over the first slice's edge
	builder.Plane({0.f, 0.f, 15.f}, {2.f, 30.f}, white, {1, 3}); // three cells, one a slice
	const Mesh mesh = builder.Build();
	// Slices of 10 units cover 0 to 30, and one more mesh at the end takes the triangles that fit
	// in none of them. Cells that end exactly at 10 or 20 still count as inside their slice.
	const std::vector<Mesh> parts = SliceAlongZ(mesh, 0.f, 30.f, 3);
	ASSERT_EQ(parts.size(), 4u);
	size_t triangles = 0;
	for(size_t i = 0; i < parts.size(); ++i)
	{
		EXPECT_TRUE(parts[i].IsValid()) << "part " << i;
		triangles += parts[i].TriangleCount();
		// The last mesh has no range of its own to check.
		if(i < 3)
		{
			const Bounds bounds = parts[i].LocalBounds();
			EXPECT_GE(bounds.min.z, 10.f * static_cast<float>(i) - 1e-4f) << "slice " << i;
			EXPECT_LE(bounds.max.z, 10.f * static_cast<float>(i + 1) + 1e-4f) << "slice " << i;
		}
	}
	EXPECT_EQ(triangles, mesh.TriangleCount()) << "every triangle once";
	// A box, a cell, and the end face of the box across the edge that lies within the slice.
	EXPECT_EQ(parts[0].TriangleCount(), 12u + 2u + 2u);
	// The box across the edge spans 9.5 to 10.5: its near end face fell in the first slice, its
	// far one falls here.
	EXPECT_EQ(parts[1].TriangleCount(), 12u + 2u + 2u);
	EXPECT_EQ(parts[2].TriangleCount(), 12u + 2u);
	EXPECT_EQ(parts[3].TriangleCount(), 8u) << "the four sides of the box across the edge";
	EXPECT_EQ(parts[0].VertexCount(), 24u + 4u + 4u) << "only the vertices its triangles use";
}

// An occluder is a face the mesh's own triangles cover: it keeps their corners and winding
// through placements, mirrors, appends and slices, or the sky would be cut where it shows.
TEST(MeshBuilder, KeepsOccludersWithTheTrianglesThatCoverThem)
{
	const glm::vec4 white(1.f);
	// Compares the corners in order, so a match also proves the same winding. first is the index
	// of the first of the face's four consecutive vertices.
	const auto sameCorners = [](const std::array<glm::vec3, 4> &occluder, const Mesh &mesh, size_t first) {
		for(size_t i = 0; i < 4; ++i)
			if(glm::distance(occluder[i], mesh.positions[first + i]) > 1e-5f)
				return false;
		return true;
	};
	for(const float mirror : {1.f, -1.f})
	{
		MeshBuilder builder;
		builder.SetPlacement(glm::scale(glm::translate(glm::mat4(1.f), {3.f, 0.f, 0.f}), {mirror, 1.f, 1.f}));
		// A plain quad leaves no occluder. It takes vertices 0 to 3, which is why the occluding
		// face is looked up from 4 below.
		builder.Quad({0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {1.f, 1.f, 0.f}, {0.f, 1.f, 0.f}, white);
		builder.OccludingQuad({0.f, 0.f, 2.f}, {1.f, 0.f, 2.f}, {1.f, 1.f, 2.f}, {0.f, 1.f, 2.f}, white);
		// A quad that collapses to a triangle covers less than its corners say: none is kept.
		builder.OccludingQuad({0.f, 0.f, 4.f}, {1.f, 0.f, 4.f}, {1.f, 1.f, 4.f}, {1.f, 1.f, 4.f}, white);
		const Mesh mesh = builder.Build();
		ASSERT_EQ(mesh.occluders.size(), 1u) << "mirror " << mirror << ": only the whole occluding quad";
		EXPECT_TRUE(sameCorners(mesh.occluders[0], mesh, 4)) << "the corners of its own face, placed";
		// Its winding is its triangles': counter-clockwise from the front in the runtime's
		// left-handed axes, so the right-handed cross product of two sides points out of the back.
		const glm::vec3 faceNormal = mesh.normals[4];
		const std::array<glm::vec3, 4> &o = mesh.occluders[0];
		EXPECT_LT(glm::dot(glm::cross(o[1] - o[0], o[2] - o[0]), faceNormal), 0.f) << "mirror " << mirror;

		MeshBuilder appended;
		// In the second round this mirrors a mesh that was mirrored already, so the faces must
		// turn back again.
		appended.SetPlacement(glm::scale(glm::mat4(1.f), {-1.f, 2.f, 1.f}));
		appended.Append(mesh);
		const Mesh copy = appended.Build();
		ASSERT_EQ(copy.occluders.size(), 1u);
		const std::array<glm::vec3, 4> &c = copy.occluders[0];
		EXPECT_LT(glm::dot(glm::cross(c[1] - c[0], c[2] - c[0]), copy.normals[4]), 0.f)
		    << "a mirroring append turns the occluder round with its triangles";
		// The corners' heights 0, 0, 1 and 1 are doubled by the scale, giving 0 + 0 + 2 + 2 = 4.
		EXPECT_NEAR(c[0].y + c[1].y + c[2].y + c[3].y, 4.f, 1e-5f) << "placed by the append";
	}

	// Sliced, each occluder goes where its triangles went.
	MeshBuilder builder;
	builder.OccludingQuad({0.f, 0.f, 5.f}, {0.f, 0.f, 8.f}, {0.f, 4.f, 8.f}, {0.f, 4.f, 5.f}, white);
	builder.OccludingQuad({0.f, 0.f, 12.f}, {0.f, 0.f, 18.f}, {0.f, 4.f, 18.f}, {0.f, 4.f, 12.f}, white);
	// From 8 to 12 it crosses the edge at 10, so it belongs in the last mesh with its triangles.
	builder.OccludingQuad({0.f, 0.f, 8.f}, {0.f, 0.f, 12.f}, {0.f, 4.f, 12.f}, {0.f, 4.f, 8.f}, white);
	// Flat in the plane z = 20, it would fit the second and the third slice alike. The counts
	// below expect it once, in the third.
	builder.OccludingQuad({1.f, 0.f, 20.f}, {0.f, 0.f, 20.f}, {0.f, 4.f, 20.f}, {1.f, 4.f, 20.f}, white);
	const std::vector<Mesh> parts = SliceAlongZ(builder.Build(), 0.f, 30.f, 3);
	ASSERT_EQ(parts.size(), 4u);
	const size_t expected[4] = {1, 1, 1, 1};
	for(size_t i = 0; i < parts.size(); ++i)
	{
		ASSERT_EQ(parts[i].occluders.size(), expected[i]) << "part " << i;
		ASSERT_EQ(parts[i].TriangleCount(), 2u) << "part " << i;
		// Each part numbers its vertices afresh, so its one face starts at 0.
		EXPECT_TRUE(sameCorners(parts[i].occluders[0], parts[i], 0)) << "part " << i;
	}
}
