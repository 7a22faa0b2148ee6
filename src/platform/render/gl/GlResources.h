// SPDX-License-Identifier: MIT
#pragma once

#include "platform/render/Mesh.h"

#include <epoxy/gl.h>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

// A linked GLSL program, built from bodies that get the shared version header.
class GlProgram {
public:
	GlProgram() = default;
	~GlProgram();
	GlProgram(const GlProgram &) = delete;
	GlProgram &operator=(const GlProgram &) = delete;

	// Compiles and links with the header in front of both bodies (Shaders::ShaderHeader()
	// when empty); on failure returns false with error naming the program and the driver's log.
	bool Build(const char *name, const char *vertexBody, const char *fragmentBody, std::string &error,
	           const std::string &header = {});
	// Keeps what to build the program from (the bodies are kept by pointer: pass the Shaders
	// constants) without building it; BuildKept builds it when it is first needed.
	void Keep(const char *name, const char *vertexBody, const char *fragmentBody, std::string header = {});
	// Builds what Keep was given, the first time: true once the program is built, false when
	// the driver refused it (error set to Build's message then, left as it is on later calls).
	bool BuildKept(std::string &error);
	bool IsBuilt() const { return id != 0; }
	void Use() const
	{
		glUseProgram(id);
		++binds;
	}
	// The location of a uniform (-1 if the driver optimised it away), looked up once. The
	// name is kept by pointer: pass a string literal. Every upload names its uniform through
	// this, so the calls since the last TakeCounts are the uniforms uploaded.
	GLint Uniform(const char *name);
	GLuint Id() const { return id; }
	// The times this program was bound and its uniforms named since the last call; resets both.
	std::pair<int, int> TakeCounts();

private:
	GLuint id = 0;
	struct Kept {
		const char *name = nullptr;
		const char *vertexBody = nullptr;
		const char *fragmentBody = nullptr;
		std::string header;
		bool isRefused = false;
	} kept;
	std::unordered_map<std::string_view, GLint> uniforms;
	mutable int binds = 0;
	int uniformCalls = 0;
};

// A Mesh uploaded to the GPU: interleaved vertices, indices and a vertex array whose
// per-vertex attributes point into them (locations 0-3; the instance attributes are set per
// draw, since every batch reads its own stretch of the instance buffer).
struct GpuMesh {
	std::weak_ptr<const Mesh> mesh;
	uint32_t version = 0;
	GLuint vertexArray = 0;
	GLuint vertexBuffer = 0;
	GLuint indexBuffer = 0;
	GLsizei indexCount = 0;
};

// Uploads each shared Mesh once (again when its version changes) and frees the buffers of
// meshes nobody holds any more.
class MeshCache {
public:
	MeshCache() = default;
	~MeshCache();
	MeshCache(const MeshCache &) = delete;
	MeshCache &operator=(const MeshCache &) = delete;

	// The uploaded mesh, or null for an invalid one (logged once per version).
	const GpuMesh *Get(const std::shared_ptr<const Mesh> &mesh);
	// Frees the buffers of meshes that no renderer holds; call now and then.
	void Prune();
	size_t Count() const { return meshes.size(); }

private:
	static void Free(GpuMesh &gpu);
	void Upload(const Mesh &mesh, GpuMesh &gpu);

	std::unordered_map<const Mesh *, GpuMesh> meshes;
};

// The TextureLibrary's entries as GL textures, uploaded when first drawn and again when an
// entry is registered anew.
class TextureCache {
public:
	TextureCache() = default;
	~TextureCache();
	TextureCache(const TextureCache &) = delete;
	TextureCache &operator=(const TextureCache &) = delete;

	// The texture for the name, or 0 when the library has no such entry.
	GLuint Get(std::string_view name);

private:
	struct Entry {
		GLuint texture = 0;
		uint32_t version = 0;
	};
	std::unordered_map<std::string, Entry> textures;
};
