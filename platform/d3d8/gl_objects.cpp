/*
 * Builds GL shader programs from source text. Each stage is compiled on its own, then the two are
 * linked, and any compile or link log becomes the error of the result. The public entry also
 * reports that error to the diagnostics under the caller's name. Shader objects are deleted, or
 * flagged for deletion, before the call returns; only the linked program comes back, owned by a
 * GlProgram.
 */
#include "platform/d3d8/gl_objects.h"

#include <string>

#include "platform/diagnostics/diagnostics.h"

namespace d3d8 {

namespace {

std::string ShaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // At least one byte, so that data() points at storage even when the driver reports no log; the
  // string keeps the reported length, which counts GL's terminating null.
  std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  glGetShaderInfoLog(shader, length, nullptr, log.data());
  return log;
}

GLuint Compile(GLenum type, const char* source, std::string& error) {
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  // The prefix tells which stage failed; the shader is deleted here, and 0, a name GL never gives
  // a shader, tells the caller to stop.
  error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + ShaderLog(shader);
  glDeleteShader(shader);
  return 0;
}

}  // namespace

namespace {

Result<GlProgram> Link(const char* vertexSource, const char* fragmentSource) {
  std::string error;
  const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, error);
  if (vertex == 0) return Result<GlProgram>::Failure(error);
  const GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (fragment == 0) {
    glDeleteShader(vertex);
    return Result<GlProgram>::Failure(error);
  }
  GlProgram program(glCreateProgram());
  glAttachShader(program.get(), vertex);
  glAttachShader(program.get(), fragment);
  glLinkProgram(program.get());
  // Deleting right after the link is allowed: attached shaders are only flagged, and GL frees them
  // with the program.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) return {std::move(program), {}};
  GLint length = 0;
  glGetProgramiv(program.get(), GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  glGetProgramInfoLog(program.get(), length, nullptr, log.data());
  // On this path the GlProgram goes out of scope, so the failed program object is deleted.
  return Result<GlProgram>::Failure("link: " + log);
}

}  // namespace

Result<GlProgram> LinkGlProgram(const char* name, const char* vertexSource, const char* fragmentSource) {
  Result<GlProgram> linked = Link(vertexSource, fragmentSource);
  if (!linked) diagnostics::Report(name, linked.error);
  return linked;
}

}  // namespace d3d8
