/*
 * Creates OpenGL 3.3 core contexts, either on an SDL window or with no surface through EGL, and
 * tracks which context the process last made current so that EnsureCurrent calls the platform's
 * MakeCurrent only when the context actually changes. Both creators set the context attributes,
 * create the context, make it current, check the version through epoxy, install the debug callback
 * and register the exit watch. Most failed steps return a failure Result whose text names that
 * step. Once the atexit handler has set the exit flag, the destructors skip the platform calls
 * that would delete their contexts.
 */
#include "platform/d3d8/gl_context.h"

#include <SDL.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/d3d8/gl_debug.h"

namespace d3d8 {

namespace {

// Set only by the atexit handler, and read through ProcessIsExiting.
bool exiting = false;
// Compared by EnsureCurrent and cleared by ~GlContext, so it never points at a destroyed context.
GlContext* currentContext = nullptr;  // the context this program last made current

// SDL and EGL register their own exit handlers when they start; ours is registered after
// them, so it runs before them and before the devices held in static storage go away.
void WatchForExit() {
  // The guard ensures that creating several devices registers only one handler.
  static bool registered = false;
  if (registered) return;
  registered = true;
  std::atexit([] { exiting = true; });
}

// Matches whole space-separated tokens, so a name that is only a prefix of a listed extension does
// not match. For example, "EGL_EXT_platform" is not found in "EGL_EXT_platform_base
// EGL_EXT_platform_device". A null list gives false.
bool HasExtension(const char* list, std::string_view name) {
  if (list == nullptr) return false;
  std::string_view rest(list);
  while (!rest.empty()) {
    const auto end = rest.find(' ');
    if (rest.substr(0, end) == name) return true;
    // With no space left, the last token has just been compared.
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return false;
}

// epoxy reports the version as major times ten plus minor, so 4.6 gives 46. A GLES context fails
// here whatever its version.
bool IsOpenGl33() { return epoxy_is_desktop_gl() && epoxy_gl_version() >= 33; }

class SdlWindowContext final : public GlContext {
 public:
  SdlWindowContext(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}
  ~SdlWindowContext() override {
    // The context is deleted only while the process is not exiting and SDL's video subsystem is
    // still up, since the SDL call needs that subsystem.
    if (!ProcessIsExiting() && SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_GL_DeleteContext(context_);
  }
  bool HasDrawable() const override { return true; }
  void DrawableSize(int& width, int& height) const override {
    SDL_GL_GetDrawableSize(window_, &width, &height);
  }
  void SwapBuffers() override { SDL_GL_SwapWindow(window_); }

 protected:
  bool MakeCurrent() override { return SDL_GL_MakeCurrent(window_, context_) == 0; }

 private:
  SDL_Window* window_;
  SDL_GLContext context_;
};

class EglHeadlessContext final : public GlContext {
 public:
  EglHeadlessContext(EGLDisplay display, EGLContext context) : display_(display), context_(context) {}
  ~EglHeadlessContext() override {
    // At exit EGL may already be gone. Otherwise the context is first unbound if it is current on
    // this thread, then destroyed.
    if (ProcessIsExiting()) return;
    // The display is shared by every context of the process, so it is not terminated.
    if (eglGetCurrentContext() == context_)
      eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
  }
  bool HasDrawable() const override { return false; }
  void DrawableSize(int& width, int& height) const override { width = height = 0; }
  void SwapBuffers() override {}

 protected:
  bool MakeCurrent() override {
    // No draw or read surface is bound; CreateHeadlessContext checks that
    // EGL_KHR_surfaceless_context allows this.
    return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
  }

 private:
  EGLDisplay display_;
  EGLContext context_;
};

// A display of the surfaceless platform, else the first device that initialises.
EGLDisplay OpenHeadlessDisplay() {
  // Client extensions are queried without a display; EGL_EXT_platform_base is what provides
  // eglGetPlatformDisplayEXT.
  const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!HasExtension(client, "EGL_EXT_platform_base")) return EGL_NO_DISPLAY;
  EGLint major = 0, minor = 0;
  if (HasExtension(client, "EGL_MESA_platform_surfaceless")) {
    EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display != EGL_NO_DISPLAY && eglInitialize(display, &major, &minor) == EGL_TRUE) return display;
  }
  if (HasExtension(client, "EGL_EXT_platform_device") && HasExtension(client, "EGL_EXT_device_enumeration")) {
    // At most eight devices are asked for, and each is tried in order until one initialises.
    EGLDeviceEXT devices[8];
    EGLint count = 0;
    if (eglQueryDevicesEXT(8, devices, &count) == EGL_TRUE) {
      for (EGLint i = 0; i < count; ++i) {
        EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr);
        if (display != EGL_NO_DISPLAY && eglInitialize(display, &major, &minor) == EGL_TRUE) return display;
      }
    }
  }
  return EGL_NO_DISPLAY;
}

}  // namespace

bool ProcessIsExiting() { return exiting; }

GlContext::~GlContext() {
  // Without this reset, a new context allocated at the same address would be taken as already
  // current.
  if (currentContext == this) currentContext = nullptr;
}

// A failed MakeCurrent leaves the record of the current context unchanged.
bool GlContext::EnsureCurrent() {
  if (currentContext == this) return true;
  if (!MakeCurrent()) return false;
  currentContext = this;
  return true;
}

GlContextResult CreateWindowContext(SDL_Window* window, bool vsync) {
  if (window == nullptr) return GlContextResult::Failure("no window");
  // These attributes apply to the next context SDL creates, so they must come before
  // SDL_GL_CreateContext.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, GlDebugContextsEnabled() ? SDL_GL_CONTEXT_DEBUG_FLAG : 0);
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (context == nullptr) return GlContextResult::Failure(std::string("no OpenGL context: ") + SDL_GetError());
  auto result = std::make_unique<SdlWindowContext>(window, context);
  // The context must be current before epoxy can report its version. On failure, result's
  // destructor deletes the SDL context.
  if (!result->EnsureCurrent() || !IsOpenGl33()) return GlContextResult::Failure("OpenGL 3.3 is not available");
  InstallGlDebugCallback();
  // The swap interval applies to the current context, hence after EnsureCurrent.
  SDL_GL_SetSwapInterval(vsync ? 1 : 0);
  WatchForExit();
  return {std::move(result), {}};
}

GlContextResult CreateHeadlessContext() {
  EGLDisplay display = OpenHeadlessDisplay();
  if (display == EGL_NO_DISPLAY) return GlContextResult::Failure("no head-less EGL display");
  const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
  if (!HasExtension(extensions, "EGL_KHR_surfaceless_context"))
    return GlContextResult::Failure("EGL cannot make a context current without a surface");
  if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) return GlContextResult::Failure("EGL has no desktop OpenGL");

  // With EGL_KHR_no_config_context a context needs no config; otherwise the first config with
  // desktop OpenGL is taken.
  EGLConfig config = EGL_NO_CONFIG_KHR;
  if (!HasExtension(extensions, "EGL_KHR_no_config_context")) {
    const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLint count = 0;
    if (eglChooseConfig(display, wanted, &config, 1, &count) != EGL_TRUE || count < 1)
      return GlContextResult::Failure("EGL offers no OpenGL configuration");
  }
  std::vector<EGLint> attributes = {EGL_CONTEXT_MAJOR_VERSION, 3,
                                    EGL_CONTEXT_MINOR_VERSION, 3,
                                    EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT};
  // The version check compares strings: "1.5 Mesa" sorts at or after "1.5", while "1.4" sorts
  // before it.
  if (GlDebugContextsEnabled()) {
    // The extension's flag works on EGL 1.4 as well; 1.5 has its own attribute.
    const char* version = eglQueryString(display, EGL_VERSION);  // "1.5 Mesa ..."
    if (HasExtension(extensions, "EGL_KHR_create_context"))
      attributes.insert(attributes.end(), {EGL_CONTEXT_FLAGS_KHR, EGL_CONTEXT_OPENGL_DEBUG_BIT_KHR});
    else if (version != nullptr && std::string_view(version) >= "1.5")
      attributes.insert(attributes.end(), {EGL_CONTEXT_OPENGL_DEBUG, EGL_TRUE});
  }
  // EGL_NONE terminates the attribute list eglCreateContext reads.
  attributes.push_back(EGL_NONE);
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, attributes.data());
  if (context == EGL_NO_CONTEXT) return GlContextResult::Failure("EGL cannot make an OpenGL 3.3 core context");
  auto result = std::make_unique<EglHeadlessContext>(display, context);
  // On failure, the EglHeadlessContext destructor destroys the EGL context just made.
  if (!result->EnsureCurrent() || !IsOpenGl33()) return GlContextResult::Failure("OpenGL 3.3 is not available");
  InstallGlDebugCallback();
  WatchForExit();
  return {std::move(result), {}};
}

}  // namespace d3d8
