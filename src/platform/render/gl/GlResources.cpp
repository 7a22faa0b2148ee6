// SPDX-License-Identifier: MIT
#include "platform/render/gl/GlResources.h"

#include "platform/Log.h"
#include "platform/render/TextureLibrary.h"
#include "platform/render/gl/Shaders.h"

#include <algorithm>
#include <vector>

namespace {
	// The interleaved vertex as the mesh shader reads it (36 bytes).
	struct PackedVertex {
		// The members sit at bytes 0, 12, 24 and 28 with no padding. Upload takes the offsets with
		// offsetof but writes out the component counts and types, so those must follow any change
		// made here.
		float position[3];
		float normal[3];
		uint8_t color[4];
		float uv[2];
	};

	// The clamp comes first because casting a float outside a byte's range is undefined. Adding .5
	// turns the cast's truncation into rounding: 0.5 becomes 127.5 + .5 = 128, and 1 becomes
	// 255.5, cut to 255.
	uint8_t Byte(float channel)
	{
		return static_cast<uint8_t>(std::clamp(channel, 0.f, 1.f) * 255.f + .5f);
	}

	std::string ShaderLog(GLuint shader)
	{
		GLint length = 0;
		glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
		// The length GL reports includes the closing zero and is 0 when there is no log, so one
		// byte is kept at least; returning through c_str() then drops the padding.
		std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
		glGetShaderInfoLog(shader, length, nullptr, log.data());
		return log.c_str();
	}

	// Returns a shader the caller has to delete, or 0 with the driver's messages in log and no
	// shader left behind.
	GLuint Compile(GLenum stage, const std::string &header, const char *body, std::string &log)
	{
		// The header has to lead: GLSL accepts a #version line only ahead of the other code.
		const std::string source = (header.empty() ? Shaders::ShaderHeader() : header) + body;
		const char *text = source.c_str();
		const GLuint shader = glCreateShader(stage);
		glShaderSource(shader, 1, &text, nullptr);
		glCompileShader(shader);
		GLint isCompiled = GL_FALSE;
		glGetShaderiv(shader, GL_COMPILE_STATUS, &isCompiled);
		if(isCompiled != GL_TRUE)
		{
			log = ShaderLog(shader);
			glDeleteShader(shader);
			return 0;
		}
		return shader;
	}
} // namespace

GlProgram::~GlProgram()
{
	if(id)
		glDeleteProgram(id);
}

bool GlProgram::Build(const char *name, const char *vertexBody, const char *fragmentBody, std::string &error,
                      const std::string &header)
{
	std::string log;
	const GLuint vertex = Compile(GL_VERTEX_SHADER, header, vertexBody, log);
	if(!vertex)
	{
		error = std::string("the ") + name + " vertex shader does not compile: " + log;
		return false;
	}
	const GLuint fragment = Compile(GL_FRAGMENT_SHADER, header, fragmentBody, log);
	if(!fragment)
	{
		glDeleteShader(vertex);
		error = std::string("the ") + name + " fragment shader does not compile: " + log;
		return false;
	}
	id = glCreateProgram();
	glAttachShader(id, vertex);
	glAttachShader(id, fragment);
	glLinkProgram(id);
	// Deleting an attached shader just marks it; GL frees it together with the program, so both
	// can go here whether or not the link worked.
	glDeleteShader(vertex);
	glDeleteShader(fragment);
	GLint isLinked = GL_FALSE;
	glGetProgramiv(id, GL_LINK_STATUS, &isLinked);
	if(isLinked != GL_TRUE)
	{
		GLint length = 0;
		glGetProgramiv(id, GL_INFO_LOG_LENGTH, &length);
		std::string programLog(static_cast<size_t>(std::max(length, 1)), '\0');
		glGetProgramInfoLog(id, length, nullptr, programLog.data());
		error = std::string("the ") + name + " shaders do not link: " + programLog.c_str();
		glDeleteProgram(id);
		// Back to 0, so IsBuilt stays false and the destructor does not delete the program again.
		id = 0;
		return false;
	}
	return true;
}

void GlProgram::Keep(const char *name, const char *vertexBody, const char *fragmentBody, std::string header)
{
	// The closing false clears an earlier refusal, so a new Keep gives BuildKept another try.
	kept = {name, vertexBody, fragmentBody, std::move(header), false};
}

bool GlProgram::BuildKept(std::string &error)
{
	if(id)
		return true;
	// error is left alone here. Renderer::Ready counts on that: an empty error tells it that the
	// failure was logged before.
	if(kept.isRefused || !kept.name)
		return false;
	if(Build(kept.name, kept.vertexBody, kept.fragmentBody, error, kept.header))
		return true;
	kept.isRefused = true;
	return false;
}

std::pair<int, int> GlProgram::TakeCounts()
{
	const std::pair<int, int> counts(binds, uniformCalls);
	binds = uniformCalls = 0;
	return counts;
}

// The lookup compares the names' text, so equal literals at different addresses share an entry. A
// -1 is remembered too, and glUniform calls ignore it.
GLint GlProgram::Uniform(const char *name)
{
	++uniformCalls;
	const auto found = uniforms.find(name);
	if(found != uniforms.end())
		return found->second;
	const GLint location = glGetUniformLocation(id, name);
	uniforms.emplace(name, location);
	return location;
}

MeshCache::~MeshCache()
{
	for(auto &[mesh, gpu] : meshes)
		Free(gpu);
}

// Clears the weak pointer and the version as well, so Get writes both after calling this.
void MeshCache::Free(GpuMesh &gpu)
{
	glDeleteVertexArrays(1, &gpu.vertexArray);
	glDeleteBuffers(1, &gpu.vertexBuffer);
	glDeleteBuffers(1, &gpu.indexBuffer);
	gpu = {};
}

void MeshCache::Upload(const Mesh &mesh, GpuMesh &gpu)
{
	std::vector<PackedVertex> vertices(mesh.positions.size());
	for(size_t i = 0; i < vertices.size(); ++i)
	{
		PackedVertex &vertex = vertices[i];
		const glm::vec4 color = mesh.colors.empty() ? glm::vec4(1.f) : mesh.colors[i];
		const glm::vec2 uv = mesh.uvs.empty() ? glm::vec2(0.f) : mesh.uvs[i];
		for(int axis = 0; axis < 3; ++axis)
		{
			vertex.position[axis] = mesh.positions[i][axis];
			vertex.normal[axis] = mesh.normals[i][axis];
		}
		for(int channel = 0; channel < 4; ++channel)
			vertex.color[channel] = Byte(color[channel]);
		vertex.uv[0] = uv.x;
		vertex.uv[1] = uv.y;
	}
	if(!gpu.vertexArray)
	{
		glGenVertexArrays(1, &gpu.vertexArray);
		glGenBuffers(1, &gpu.vertexBuffer);
		glGenBuffers(1, &gpu.indexBuffer);
	}
	// The vertex array comes first, since it records the index buffer binding and the attribute
	// pointers made below.
	glBindVertexArray(gpu.vertexArray);
	glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
	glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(PackedVertex)),
	             vertices.data(), GL_STATIC_DRAW);
	glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
	glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
	             mesh.indices.data(), GL_STATIC_DRAW);
	const GLsizei stride = sizeof(PackedVertex);
	glEnableVertexAttribArray(0);
	glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
	                      reinterpret_cast<void *>(offsetof(PackedVertex, position)));
	glEnableVertexAttribArray(1);
	glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
	                      reinterpret_cast<void *>(offsetof(PackedVertex, normal)));
	glEnableVertexAttribArray(2);
	glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
	                      reinterpret_cast<void *>(offsetof(PackedVertex, color)));
	glEnableVertexAttribArray(3);
	glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride,
	                      reinterpret_cast<void *>(offsetof(PackedVertex, uv)));
	glBindVertexArray(0);
	gpu.indexCount = static_cast<GLsizei>(mesh.indices.size());
}

// The mesh must not be null. The pointer returned stays good while other meshes are added, since
// an unordered_map does not move its elements, until Prune erases the entry.
const GpuMesh *MeshCache::Get(const std::shared_ptr<const Mesh> &mesh)
{
	GpuMesh &gpu = meshes[mesh.get()];
	// The map is keyed by address, and a new mesh may be allocated where a dead one was. The dead
	// one's weak pointer then locks to null, the comparison fails, and the slot is filled anew
	// with its GL names reused.
	if(gpu.vertexArray && gpu.mesh.lock() == mesh && gpu.version == mesh->version)
		return &gpu;
	if(!mesh->IsValid())
	{
		// SceneCollector has already said so; the slot just stays empty.
		if(gpu.vertexArray)
			Free(gpu);
		gpu.mesh = mesh;
		gpu.version = mesh->version;
		return nullptr;
	}
	gpu.mesh = mesh;
	gpu.version = mesh->version;
	Upload(*mesh, gpu);
	return &gpu;
}

void MeshCache::Prune()
{
	for(auto it = meshes.begin(); it != meshes.end();)
		if(it->second.mesh.expired())
		{
			Free(it->second);
			it = meshes.erase(it);
		}
		else
			++it;
}

TextureCache::~TextureCache()
{
	for(auto &[name, entry] : textures)
		glDeleteTextures(1, &entry.texture);
}

GLuint TextureCache::Get(std::string_view name)
{
	const uint32_t version = TextureLibrary::Version(name);
	if(version == 0)
		return 0;
	auto found = textures.find(std::string(name));
	if(found != textures.end() && found->second.version == version)
		return found->second.texture;
	const Texture *texture = TextureLibrary::Find(name);
	if(found == textures.end())
		found = textures.emplace(std::string(name), Entry{}).first;
	Entry &entry = found->second;
	if(!entry.texture)
		glGenTextures(1, &entry.texture);
	entry.version = version;
	// Binding replaces whatever the active texture unit had. A hit above returns without binding,
	// so callers bind the result themselves.
	glBindTexture(GL_TEXTURE_2D, entry.texture);
	glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
	             texture->rgba.data());
	glGenerateMipmap(GL_TEXTURE_2D);
	const GLint wrap = texture->isRepeated ? GL_REPEAT : GL_CLAMP_TO_EDGE;
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
	                texture->isFiltered ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, texture->isFiltered ? GL_LINEAR : GL_NEAREST);
	return entry.texture;
}
