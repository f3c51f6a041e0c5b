/*
 * Implements the render device on OpenGL. CreateDevice builds a GlBackend holding the context,
 * back buffer, text renderer, stage-0 sampler and first program. The Set* calls only record
 * Direct3D 8 state into state_ and raise dirty bits. At each draw, ApplyDrawState turns the dirty
 * groups into GL state through the state cache, advances the uniform generations, and picks and
 * updates the fixed-function program. Calls that change GL behind the records (Clear, text,
 * Present, read-backs) set kDirtyPipeline so the next draw reapplies. Each call that needs GL goes
 * through Ready, which makes the device's context current. Meshes, textures and fonts stay owned
 * by the device's vectors.
 */
#include "platform/d3d8/gl_device.h"

#include <SDL.h>
#include <errno.h>  // program_invocation_short_name
#include <epoxy/gl.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/d3d8/driver_heap.h"
#include "platform/d3d8/gl_backend.h"
#include "platform/d3d8/gl_resources.h"
#include "platform/diagnostics/diagnostics.h"

namespace d3d8 {

namespace {

// Any value not listed, D3DCMP_ALWAYS among them, gives GL_ALWAYS.
GLenum CompareFunction(DWORD function) {
  switch (function) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

// Any value not listed, D3DBLEND_ONE among them, gives GL_ONE.
GLenum BlendFactor(DWORD blend) {
  switch (blend) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case 3: return GL_SRC_COLOR;
    case 4: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case 7: return GL_DST_ALPHA;
    case 8: return GL_ONE_MINUS_DST_ALPHA;
    case 9: return GL_DST_COLOR;
    case 10: return GL_ONE_MINUS_DST_COLOR;
    case 11: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
  }
}

GLenum AddressMode(DWORD address) {
  switch (address) {
    case 2: return GL_MIRRORED_REPEAT;
    case 3: return GL_CLAMP_TO_EDGE;
    case kAddressBorder: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;  // wrap, and mirror-once which GL 3.3 lacks
  }
}

// Magnification, minification and mip filters of Direct3D as GL's two filters. Anisotropic
// filtering is linear filtering with a higher anisotropy; as a mip filter it means linear.
GLenum MagnificationFilter(DWORD mag) {
  return mag == D3DTEXF_LINEAR || mag == D3DTEXF_ANISOTROPIC ? GL_LINEAR : GL_NEAREST;
}

// For example, a linear min filter with a point mip filter gives GL_LINEAR_MIPMAP_NEAREST. Any mip
// filter other than NONE or POINT gives the _MIPMAP_LINEAR forms.
GLenum MinificationFilter(DWORD min, DWORD mip) {
  const bool linear = min == D3DTEXF_LINEAR || min == D3DTEXF_ANISOTROPIC;
  if (mip == D3DTEXF_NONE) return linear ? GL_LINEAR : GL_NEAREST;
  if (mip == D3DTEXF_POINT) return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
  return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

// Blending a fragment whose alpha is certainly 1 with these factors gives the fragment
// itself. Such a draw is made without blending, which spares the rasteriser reading the back
// buffer under every pixel: the trees are drawn blended from an atlas that keys nothing out.
bool BlendingCanChangeAPixel(const DeviceState& state, const GlTexture2D* texture) {
  // False leaves GL_BLEND disabled for the draw.
  if (state.RenderState(D3DRS_ALPHABLENDENABLE) == FALSE) return false;
  const DWORD source = state.RenderState(D3DRS_SRCBLEND), destination = state.RenderState(D3DRS_DESTBLEND);
  // Source one and destination zero replace the pixel, exactly as no blending does.
  if (source == D3DBLEND_ONE && destination == D3DBLEND_ZERO) return false;
  // Every other pair is assumed to change pixels; only the usual alpha blend gets the opacity test
  // below.
  if (source != D3DBLEND_SRCALPHA || destination != D3DBLEND_INVSRCALPHA) return true;
  // The alpha is 1 when it is the texel's and every texel the sampler can reach is opaque.
  if (texture == nullptr || !texture->opaque()) return true;
  const auto& stage = state.stageStates[0];
  // Border addressing can sample the border colour instead of the texture's opaque texels.
  if (stage[D3DTSS_ADDRESSU] == kAddressBorder || stage[D3DTSS_ADDRESSV] == kAddressBorder) return true;
  // The effective stage-0 ops must pass the texel's alpha through unchanged, either as arg1 or
  // arg2, with the colour op not disabled.
  const StageOps ops = EffectiveStageOps(state, true);
  const bool alphaIsTheTexels = ops.colorOp != kTopDisable &&
                                ((ops.alphaOp == kTopSelectArg1 && ops.alphaArg1 == kTaTexture) ||
                                 (ops.alphaOp == kTopSelectArg2 && ops.alphaArg2 == kTaTexture));
  return !alphaIsTheTexels;
}

// For example, 0x80FF4000 gives red 1.0, green 64/255 ≈ 0.251 and blue 0. Its top byte is ignored.
void SetClearColour(D3DCOLOR colour) {
  // The back buffer is X8R8G8B8: its alpha always reads as opaque.
  glClearColor(static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
               static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
               static_cast<float>(colour & 0xFF) / 255.0f, 1.0f);
}

// A device that cannot be made says why once, on the diagnostics.
HRESULT Fail(const std::string& reason) {
  diagnostics::Report("OpenGL device", reason);
  return E_FAIL;
}

}  // namespace

OpenGlDevice::OpenGlDevice() = default;

// The presenter's callback captures this, so it is detached first. The body runs before any member
// is destroyed, so the context is current while the GL objects in gl_, the meshes, the textures
// and the fonts are deleted.
OpenGlDevice::~OpenGlDevice() {
  presenter_.Detach();
  if (gl_ && !ProcessIsExiting()) gl_->context->EnsureCurrent();
}

bool OpenGlDevice::Create(UINT sdkVersion) {
  // CreateDevice refuses to run unless this matched.
  direct3dCreated_ = sdkVersion == D3D_SDK_VERSION;
  return direct3dCreated_;
}

HRESULT OpenGlDevice::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) {
  if (adapter != D3DADAPTER_DEFAULT || mode == nullptr) return E_FAIL;
  // Only a program that has a window has started SDL's video; a head-less tool sees a
  // fixed desktop.
  SDL_DisplayMode desktop{};
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
    // A 16-bit desktop is reported as R5G6B5; every other depth is reported as X8R8G8B8.
    const int bits = static_cast<int>(SDL_BITSPERPIXEL(desktop.format));
    *mode = D3DDISPLAYMODE{static_cast<UINT>(desktop.w), static_cast<UINT>(desktop.h),
                           static_cast<UINT>(desktop.refresh_rate),
                           bits == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8};
    return S_OK;
  }
  *mode = D3DDISPLAYMODE{1024, 768, 60, D3DFMT_X8R8G8B8};
  return S_OK;
}

HRESULT OpenGlDevice::CreateDevice(UINT adapter, D3DDEVTYPE, HWND focusWindow, DWORD,
                                   D3DPRESENT_PARAMETERS* parameters, RenderDevice** device) {
  // The start time is kept for ReportStartUp, which runs at the first Present.
  askedAt_ = std::chrono::steady_clock::now();
  // A non-null gl_ means this object already has a device, so a second CreateDevice fails.
  if (!direct3dCreated_ || gl_ || adapter != D3DADAPTER_DEFAULT || parameters == nullptr || device == nullptr)
    return E_FAIL;
  HWND window = parameters->hDeviceWindow != nullptr ? parameters->hDeviceWindow : focusWindow;
  // A window that maps to no SDL window fails the device; no window at all gives a head-less
  // context.
  auto* sdl = static_cast<SDL_Window*>(window != nullptr ? win32::NativeWindow(window) : nullptr);
  if (window != nullptr && sdl == nullptr) return E_FAIL;

  int width = static_cast<int>(parameters->BackBufferWidth);
  int height = static_cast<int>(parameters->BackBufferHeight);
  const bool fullScreen = sdl != nullptr && parameters->Windowed == FALSE;
  const Presenter::Options& output = presenter_.options();
  if (fullScreen) {
    const Status entered =
        presenter_.EnterFullScreen(window, width, height, static_cast<int>(parameters->FullScreen_RefreshRateInHz));
    if (!entered) return Fail(entered.error);
  }

  PrepareDriverHeap();
  auto backend = std::make_unique<GlBackend>();
  // Full screen waits for the vertical retrace, as the default presentation interval
  // does; a window presents at once.
  const bool vsync = output.vsync.value_or(fullScreen);
  GlContextResult made = sdl != nullptr ? CreateWindowContext(sdl, vsync) : CreateHeadlessContext();
  if (!made.value) return Fail(made.error);
  backend->context = std::move(*made.value);
  // In a window a zero size means the size of the client area.
  if (sdl != nullptr && (width == 0 || height == 0)) backend->context->DrawableSize(width, height);
  // When following the drawable, the render size comes from the drawable and the scaling option,
  // replacing the size asked for.
  if (sdl != nullptr && output.followDrawable) {
    int drawableWidth = 0, drawableHeight = 0;
    backend->context->DrawableSize(drawableWidth, drawableHeight);
    RenderSizeFor(output.scaling, drawableWidth, drawableHeight, width, height);
  }

  // Types below two samples mean no multisampling; otherwise the enum's value is used as the
  // sample count.
  const bool multisample = parameters->MultiSampleType >= D3DMULTISAMPLE_2_SAMPLES;
  int samples = multisample ? static_cast<int>(parameters->MultiSampleType) : 0;
  if (output.samples) {
    GLint offered = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &offered);
    // The option overrides the request. For example, an option of 8 on a driver offering 4 gives
    // 4. An option of 1 gives 0, since one sample is no multisampling.
    samples = std::clamp(*output.samples, 0, static_cast<int>(offered));
    if (samples == 1) samples = 0;
  }
  backend->requestedSamples = samples;
  if (const Status made = backend->backBuffer.Create(width, height, samples, parameters->EnableAutoDepthStencil != FALSE); !made)
    return Fail(made.error);
  if (const Status made = backend->text.Create(); !made) return Fail(made.error);
  // This sampler stays bound to unit 0 and receives stage 0's filter and address states.
  backend->stageZeroSampler = MakeGlSampler();

  // With clip control, GL's clip depth runs 0..w as Direct3D's does. Otherwise target's third
  // field asks the programs to remap depth themselves.
  backend->clipControl = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
  if (backend->clipControl) glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
  // Without either extension maxAnisotropy stays 0, and ApplySampler then never sets anisotropy.
  if (epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic") ||
      epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic"))
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &backend->maxAnisotropy);
  // Direct3D's winding: with y up in GL's window coordinates, what looks clockwise on
  // screen is still clockwise; counter-clockwise triangles are GL's front faces.
  glFrontFace(GL_CCW);

  // The cache is made to forget everything, so that no state set while creating the back buffer
  // and text renderer is mistaken for its own.
  backend->cache.Invalidate();
  backend->target = {width, height, !backend->clipControl};
  backend->cache.BindSampler(0, backend->stageZeroSampler.get());

  state_ = DeviceState();
  // The program of the first draws, made now so that a driver that cannot run our shaders
  // fails the device rather than every draw (its log has gone to the diagnostics).
  if (backend->programs.For(state_, false, false) == nullptr) return Fail("the fixed-function program cannot be made");
  // The program above was made from default records. Z enable is recorded afterwards, and
  // kDirtyAll makes the first draw apply every group.
  state_.renderStates[D3DRS_ZENABLE] = parameters->EnableAutoDepthStencil != FALSE ? D3DZB_TRUE : D3DZB_FALSE;
  state_.dirty = kDirtyAll;
  // gl_ is set only once every step has succeeded, so a failed CreateDevice leaves the object
  // without a device and frees the partial backend.
  gl_ = std::move(backend);
  // The callback calls FollowDrawable, which uses gl_, so it is attached only after gl_ is set.
  presenter_.Attach(gl_->context.get(), [this] {
    if (presenter_.options().followDrawable) FollowDrawable();
  });
  *device = this;
  return S_OK;
}

// ---- state records ----------------------------------------------------------------------

HRESULT OpenGlDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  if (state >= kRenderStateCount) return E_FAIL;
  DWORD& slot = state_.renderStates[state];
  // Setting the value already recorded marks nothing dirty, so the next draw may take the fast
  // path.
  if (slot != value) {
    slot = value;
    state_.dirty |= DirtyGroupOfRenderState(state);
  }
  return S_OK;
}

HRESULT OpenGlDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  if (stage >= kTextureStageCount || type >= kStageStateCount) return E_FAIL;
  DWORD& slot = state_.stageStates[stage][type];
  if (slot != value) {
    slot = value;
    // Only stage 0 is drawn with; later stages are kept for the record.
    if (stage == 0) state_.dirty |= DirtyGroupOfStageState(type);
  }
  return S_OK;
}

HRESULT OpenGlDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
  if (matrix == nullptr) return E_FAIL;
  switch (state) {
    // The matrix is copied into the record, so the caller's matrix may change afterwards.
    case D3DTS_WORLD: state_.world = *matrix; break;
    case D3DTS_VIEW: state_.view = *matrix; break;
    case D3DTS_PROJECTION: state_.projection = *matrix; break;
    default: return S_OK;  // texture transforms: not drawn with
  }
  state_.dirty |= kDirtyTransforms;
  return S_OK;
}

HRESULT OpenGlDevice::SetLight(DWORD index, const D3DLIGHT8* light) {
  if (light == nullptr || index >= kMaxLights) return E_FAIL;
  // The record keeps the light as given: its position is a world position, lit in world
  // space at draw time whatever view is set by then.
  state_.lights[index].light = *light;
  state_.dirty |= kDirtyLights;
  return S_OK;
}

HRESULT OpenGlDevice::LightEnable(DWORD index, BOOL enable) {
  if (index >= kMaxLights) return E_FAIL;
  state_.lights[index].enabled = enable != FALSE;
  state_.dirty |= kDirtyLights;
  return S_OK;
}

HRESULT OpenGlDevice::SetMaterial(const D3DMATERIAL8* material) {
  if (material == nullptr) return E_FAIL;
  state_.material = *material;
  state_.dirty |= kDirtyMaterial;
  return S_OK;
}

HRESULT OpenGlDevice::SetTexture(DWORD stage, IDirect3DTexture8* texture) {
  if (stage >= kTextureStageCount) return E_FAIL;
  // Only stage 0 is recorded; other stages are accepted and ignored.
  if (stage != 0 || state_.texture0 == texture) return S_OK;
  // Binding or unbinding also changes what stage 0 combines.
  state_.texture0 = texture;
  state_.dirty |= kDirtyTexture | kDirtyShading;
  return S_OK;
}

// ---- applying the records at draw time -------------------------------------------------

void OpenGlDevice::ApplyPipeline() {
  GlStateCache& cache = gl_->cache;
  const bool depth = state_.RenderState(D3DRS_ZENABLE) != D3DZB_FALSE;
  cache.Enable(GL_DEPTH_TEST, depth);
  cache.DepthFunc(CompareFunction(state_.RenderState(D3DRS_ZFUNC)));
  cache.DepthMask(state_.RenderState(D3DRS_ZWRITEENABLE) != FALSE);
  const DWORD cull = state_.RenderState(D3DRS_CULLMODE);
  // With counter-clockwise front faces, D3DCULL_CW culls GL's back faces and D3DCULL_CCW culls its
  // front faces. Any other mode disables culling, though the cull face is still set.
  cache.Enable(GL_CULL_FACE, cull == D3DCULL_CW || cull == D3DCULL_CCW);
  cache.CullFace(cull == D3DCULL_CW ? GL_BACK : GL_FRONT);
  cache.BlendFunc(BlendFactor(state_.RenderState(D3DRS_SRCBLEND)),
                  BlendFactor(state_.RenderState(D3DRS_DESTBLEND)));
  const DWORD fill = state_.RenderState(D3DRS_FILLMODE);
  cache.PolygonMode(fill == 1 ? GL_POINT : fill == 2 ? GL_LINE : GL_FILL);
  // The back buffer's alpha stays opaque: X8R8G8B8 has none to write.
  const DWORD writeMask = state_.renderStates[kRenderStateColorWriteEnable];
  cache.ColorMask((writeMask & 1) != 0, (writeMask & 2) != 0, (writeMask & 4) != 0, false);
  // Clear may leave the scissor test on, so draws turn it off.
  cache.Enable(GL_SCISSOR_TEST, false);
}

void OpenGlDevice::ApplySampler() {
  const auto& stage = state_.stageStates[0];
  const GLuint sampler = gl_->stageZeroSampler.get();
  glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(MagnificationFilter(stage[D3DTSS_MAGFILTER])));
  glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER,
                      static_cast<GLint>(MinificationFilter(stage[D3DTSS_MINFILTER], stage[D3DTSS_MIPFILTER])));
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, static_cast<GLint>(AddressMode(stage[D3DTSS_ADDRESSU])));
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, static_cast<GLint>(AddressMode(stage[D3DTSS_ADDRESSV])));
  // The bias is recorded as a float's bit pattern in a DWORD; for example, 0xBF800000 reads back
  // as -1.0.
  glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, std::bit_cast<float>(stage[kStageMipMapLodBias]));
  if (gl_->maxAnisotropy > 0.0f) {
    const bool anisotropic = stage[D3DTSS_MAGFILTER] == D3DTEXF_ANISOTROPIC ||
                             stage[D3DTSS_MINFILTER] == D3DTEXF_ANISOTROPIC ||
                             stage[D3DTSS_MIPFILTER] == D3DTEXF_ANISOTROPIC;
    // For example, MAXANISOTROPY 16 with a driver maximum of 8 gives 8, and 0 gives 1. Filters
    // with no anisotropic stage give 1, which turns anisotropy off.
    const float wanted = anisotropic ? static_cast<float>(std::max<DWORD>(1, stage[D3DTSS_MAXANISOTROPY])) : 1.0f;
    glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY, std::min(wanted, gl_->maxAnisotropy));
  }
}

bool OpenGlDevice::ApplyDrawState(bool vertexColour) {
  GlStateCache& cache = gl_->cache;
  // The framebuffer and viewport are set on every draw, since Clear, text and resizing change them
  // outside the records.
  cache.BindDrawFramebuffer(gl_->backBuffer.DrawFramebuffer());
  cache.Viewport(0, 0, gl_->backBuffer.width(), gl_->backBuffer.height());
  const std::uint32_t dirty = state_.dirty;
  // Fast path: nothing has changed and the last program fits the vertex colour, so the program is
  // only rebound. Setting current to null forces the full path.
  if (dirty == 0 && gl_->current != nullptr && vertexColour == gl_->currentVertexColour) {
    cache.UseProgram(gl_->current->id());
    return true;
  }
  if ((dirty & kDirtyPipeline) != 0) ApplyPipeline();
  UniformGenerations& generations = gl_->generations;
  // Each group's generation advances here; a program compares it with its own at BringUpToDate, so
  // a program not used since a change still catches up.
  if ((dirty & kDirtyTransforms) != 0) ++generations.transforms;
  if ((dirty & kDirtyLights) != 0) ++generations.lights;
  if ((dirty & kDirtyMaterial) != 0) ++generations.material;
  if ((dirty & kDirtyShading) != 0) ++generations.shading;
  // A texture that is not a GlTexture2D, or none at all, is drawn as untextured.
  const auto* texture = dynamic_cast<GlTexture2D*>(state_.texture0);
  if ((dirty & kDirtyTexture) != 0) {
    cache.BindTexture(0, texture != nullptr ? texture->id() : 0);
    cache.BindSampler(0, gl_->stageZeroSampler.get());
  }
  if ((dirty & kDirtySampler) != 0) ApplySampler();
  // Whether blending can change a pixel depends on the blend states, the texture's opacity, the
  // stage ops and the address modes, so it is recomputed when any of their groups change.
  if ((dirty & (kDirtyPipeline | kDirtyTexture | kDirtyShading | kDirtySampler)) != 0)
    cache.Enable(GL_BLEND, BlendingCanChangeAPixel(state_, texture));
  // Dirty is cleared before the program is chosen. If no program can be made, current becomes
  // null, so the next draw goes through the full path again.
  state_.dirty = 0;

  FixedFunctionProgram* program = gl_->programs.For(state_, texture != nullptr, vertexColour);
  gl_->current = program;
  gl_->currentVertexColour = vertexColour;
  if (program == nullptr) return false;
  cache.UseProgram(program->id());
  program->BringUpToDate(state_, generations, gl_->target, texture != nullptr);
  program->SetVertexHasColour(vertexColour);
  program->SetDiscardKeyed(gl_->programs.discardKeyedTexels());
  return true;
}

void OpenGlDevice::CullClustersOutsideView(bool on) { cullClusters_ = on; }

void OpenGlDevice::UseProgramVariants(bool on) {
  if (!gl_) return;
  gl_->programs.UseVariants(on);
  // Clearing current makes the next draw choose a program again under the new setting.
  gl_->current = nullptr;
}

void OpenGlDevice::DiscardKeyedTexels(bool on) {
  if (!gl_) return;
  gl_->programs.DiscardKeyedTexels(on);
  gl_->current = nullptr;
}

HRESULT OpenGlDevice::DrawSubset(ID3DXMesh* mesh, DWORD attribute) {
  auto* glMesh = dynamic_cast<GlMesh*>(mesh);
  if (glMesh == nullptr || !Ready()) return E_FAIL;
  // An attribute beyond the mesh's subsets is no error; nothing is drawn.
  if (attribute >= glMesh->subsetCount()) return S_OK;  // no faces carry that attribute
  const GlMesh::Range& range = glMesh->subset(attribute);
  if (range.count == 0) return S_OK;
  using Clock = std::chrono::steady_clock;
  // The clock is read only while measuring; otherwise both time points stay at their default.
  const Clock::time_point begun = measuring_ ? Clock::now() : Clock::time_point{};
  if (!ApplyDrawState(glMesh->hasVertexColours())) return E_FAIL;
  const Clock::time_point applied = measuring_ ? Clock::now() : Clock::time_point{};
  gl_->cache.BindVertexArray(glMesh->vertexArray());
  std::optional<ClipSpace> clip;
  // Culling gets a clip space built from the recorded transforms and the target size. Without
  // culling, a null clip space is passed to the mesh.
  if (cullClusters_) {
    clip = MakeClipSpace(state_.world, state_.view, state_.projection, gl_->target.width, gl_->target.height,
                         gl_->target.remapDepth);
  }
  const std::size_t triangles = glMesh->DrawSubset(attribute, clip ? &*clip : nullptr);
  if (measuring_) {
    costs_.triangles += triangles;
    costs_.stateMs += std::chrono::duration<double, std::milli>(applied - begun).count();
    costs_.submitMs += std::chrono::duration<double, std::milli>(Clock::now() - applied).count();
    ++costs_.draws;
  }
  return S_OK;
}

// ---- frames -----------------------------------------------------------------------------

HRESULT OpenGlDevice::Clear(DWORD rectCount, const RECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD) {
  if (!Ready()) return E_FAIL;
  GlStateCache& cache = gl_->cache;
  const int width = gl_->backBuffer.width(), height = gl_->backBuffer.height();
  GLbitfield mask = 0;
  if ((flags & D3DCLEAR_TARGET) != 0) {
    mask |= GL_COLOR_BUFFER_BIT;
    // Clearing honours the colour mask, so all four channels are opened, alpha included.
    // kDirtyPipeline later restores the recorded mask.
    cache.ColorMask(true, true, true, true);
    SetClearColour(color);
  }
  if ((flags & D3DCLEAR_ZBUFFER) != 0) {
    // A depth clear without a depth buffer fails before anything is cleared, even when the target
    // was asked for too.
    if (!gl_->backBuffer.hasDepth()) return E_FAIL;
    mask |= GL_DEPTH_BUFFER_BIT;
    // Clearing depth writes it whatever ZWRITEENABLE says.
    cache.DepthMask(true);
    // The depth is clamped into 0..1 first.
    glClearDepth(std::clamp(z, 0.0f, 1.0f));
  }
  cache.BindDrawFramebuffer(gl_->backBuffer.DrawFramebuffer());
  cache.Viewport(0, 0, width, height);
  if (mask != 0) {
    if (rectCount == 0 || rects == nullptr) {
      cache.Enable(GL_SCISSOR_TEST, false);
      glClear(mask);
    } else {
      cache.Enable(GL_SCISSOR_TEST, true);
      for (DWORD i = 0; i < rectCount; ++i) {
        const RECT& r = rects[i];
        // Each rect is clamped to the buffer, and empty rects are skipped. Direct3D counts y from
        // the top and GL's scissor from the bottom: with height 600, top 10 and bottom 110 give
        // scissor y 490 and height 100.
        const LONG left = std::clamp<LONG>(r.left, 0, width), right = std::clamp<LONG>(r.right, 0, width);
        const LONG top = std::clamp<LONG>(r.top, 0, height), bottom = std::clamp<LONG>(r.bottom, 0, height);
        if (right <= left || bottom <= top) continue;
        cache.Scissor(left, height - bottom, right - left, bottom - top);
        glClear(mask);
      }
    }
  }
  state_.dirty |= kDirtyPipeline;  // masks and scissor now differ from the records
  return S_OK;
}

HRESULT OpenGlDevice::BeginScene() {
  if (!gl_ || inScene_) return E_FAIL;
  inScene_ = true;
  return S_OK;
}

HRESULT OpenGlDevice::EndScene() {
  if (!gl_ || !inScene_) return E_FAIL;
  inScene_ = false;
  return S_OK;
}

HRESULT OpenGlDevice::Present(const RECT*, const RECT*, HWND, const void*) {
  if (!Ready()) return E_FAIL;
  presenter_.Compose(gl_->backBuffer, gl_->cache, *gl_->context);
  // When the owner swaps itself, Present only composes.
  if (!presenter_.options().ownerSwaps) presenter_.Swap();
  // ReportStartUp resets askedAt_, so only the first Present after CreateDevice reports.
  if (askedAt_) ReportStartUp();
  state_.dirty |= kDirtyPipeline;
  return S_OK;
}

// With ORCHARD_TIMING=1, one line: how long the device, the assets and the first frame took
// together, from CreateDevice to the first Present.
void OpenGlDevice::ReportStartUp() {
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - *askedAt_).count();
  askedAt_.reset();
  if (const char* timing = std::getenv("ORCHARD_TIMING"); timing != nullptr && std::strcmp(timing, "1") == 0)
    std::fprintf(stderr, "%s: timing: device, assets and first frame %.3f s\n", program_invocation_short_name,
                 seconds);
}

// The back buffer is rebuilt only when the computed render size differs from its present size.
void OpenGlDevice::FollowDrawable() {
  int drawableWidth = 0, drawableHeight = 0, width = 0, height = 0;
  gl_->context->DrawableSize(drawableWidth, drawableHeight);
  RenderSizeFor(presenter_.options().scaling, drawableWidth, drawableHeight, width, height);
  if (width != gl_->backBuffer.width() || height != gl_->backBuffer.height()) ResizeBackBuffer(width, height);
}

bool OpenGlDevice::ResizeBackBuffer(int width, int height) {
  // The new buffer is made before the old one is replaced, so a failure leaves the old buffer in
  // use.
  BackBuffer resized;
  if (const Status made = resized.Create(width, height, gl_->requestedSamples, gl_->backBuffer.hasDepth()); !made) {
    diagnostics::Report("OpenGL device", "cannot resize the back buffer: " + made.error);
    return false;
  }
  gl_->backBuffer = std::move(resized);
  // Framebuffer names may be reused by the new buffer: forget every binding, and apply the
  // device state afresh at the next draw.
  gl_->cache.Invalidate();
  gl_->cache.BindSampler(0, gl_->stageZeroSampler.get());
  gl_->target = {width, height, !gl_->clipControl};
  // Advancing the target generation makes every program refresh its target-dependent uniforms at
  // its next use.
  ++gl_->generations.target;
  state_.dirty = kDirtyAll;
  return true;
}

void OpenGlDevice::OutputSize(int& width, int& height) const {
  width = height = 0;
  if (!gl_) return;
  // A window reports its drawable size; a head-less context reports the back buffer's size.
  if (gl_->context->HasDrawable()) {
    gl_->context->DrawableSize(width, height);
  } else {
    width = gl_->backBuffer.width();
    height = gl_->backBuffer.height();
  }
}

int OpenGlDevice::BackBufferWidth() const { return gl_ ? gl_->backBuffer.width() : 0; }
int OpenGlDevice::BackBufferHeight() const { return gl_ ? gl_->backBuffer.height() : 0; }

// ---- text -------------------------------------------------------------------------------

HRESULT OpenGlDevice::CreateFont(const LOGFONTA&, const GlyphAtlas* atlas, ID3DXFont** out) {
  if (atlas == nullptr || out == nullptr || !Ready()) return E_FAIL;
  auto made = GlFont::Create(*atlas, gl_->cache);
  *out = made.get();
  // The device owns the font; the pointer handed out lives as long as the device.
  fonts_.push_back(std::move(made));
  return S_OK;
}

// Text drawing keeps no state of the device's own records, so Begin and End have nothing
// to save or restore.
HRESULT OpenGlDevice::Begin(ID3DXFont* font) { return font != nullptr && gl_ ? S_OK : E_FAIL; }
HRESULT OpenGlDevice::End(ID3DXFont* font) { return font != nullptr && gl_ ? S_OK : E_FAIL; }

INT OpenGlDevice::DrawTextA(ID3DXFont* font, const char* text, INT count, RECT* rect, DWORD format,
                            D3DCOLOR color) {
  const auto* glFont = dynamic_cast<GlFont*>(font);
  if (glFont == nullptr || text == nullptr || rect == nullptr || !Ready()) return 0;
  gl_->cache.BindDrawFramebuffer(gl_->backBuffer.DrawFramebuffer());
  // Returns whatever height the text renderer reports for the drawn text.
  const INT height = gl_->text.Draw(*glFont, text, count, *rect, format, color, gl_->backBuffer.width(),
                                    gl_->backBuffer.height(), gl_->cache);
  // The text changed GL's fixed state; the next draw sets the scene's again.
  state_.dirty |= kDirtyPipeline;
  return height;
}

// ---- meshes and textures ----------------------------------------------------------------

HRESULT OpenGlDevice::CreateMesh(const MeshSource& source, const Mesh* mesh, ID3DXMesh** out) {
  if (mesh == nullptr || out == nullptr || !Ready()) return E_FAIL;
  auto made = GlMesh::Create(*mesh, gl_->cache);
  if (!made) {
    diagnostics::Report(source.file != nullptr ? source.file : "mesh", made.error);
    return E_FAIL;
  }
  // The mesh's owner is moved into meshes_, and the caller gets a raw pointer valid as long as the
  // device.
  meshes_.push_back(std::move(*made.value));
  *out = meshes_.back().get();
  return S_OK;
}

HRESULT OpenGlDevice::CreateTexture(const TextureSource& source, std::span<const ImageLevel> levels,
                                    IDirect3DTexture8** out) {
  if (levels.empty() || out == nullptr || !Ready()) return E_FAIL;
  auto made = GlTexture2D::Create(levels, gl_->cache);
  if (!made) {
    diagnostics::Report(source.file != nullptr ? source.file : "texture", made.error);
    return E_FAIL;
  }
  state_.dirty |= kDirtyTexture;  // the upload bound it to unit 0
  textures_.push_back(std::move(*made.value));
  *out = textures_.back().get();
  return S_OK;
}

// ---- tools and tests --------------------------------------------------------------------

bool OpenGlDevice::ReadBackBuffer(Image& image) {
  if (!Ready()) return false;
  // Reads come from the framebuffer that Resolve returns, not from the draw framebuffer.
  gl_->cache.BindReadFramebuffer(gl_->backBuffer.Resolve(gl_->cache));
  ReadFramebufferPixels(gl_->backBuffer.width(), gl_->backBuffer.height(), image);
  // Every fourth byte, starting at index 3, is alpha; it is forced to 255, since the back buffer's
  // alpha is not written.
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  state_.dirty |= kDirtyPipeline;
  return true;
}

bool OpenGlDevice::QueueBackBufferRead() {
  if (!Ready()) return false;
  gl_->cache.BindReadFramebuffer(gl_->backBuffer.Resolve(gl_->cache));
  state_.dirty |= kDirtyPipeline;
  // The read is queued at the back buffer's present size; TakeBackBufferRead later takes the
  // oldest queued read.
  return gl_->readBacks.Queue(gl_->backBuffer.width(), gl_->backBuffer.height());
}

bool OpenGlDevice::TakeBackBufferRead(Image& image) { return Ready() && gl_->readBacks.TakeOldest(image); }

std::size_t OpenGlDevice::QueuedBackBufferReads() const { return gl_ ? gl_->readBacks.queued() : 0; }

OpenGlDevice::CostSplit OpenGlDevice::TakeCosts() {
  const CostSplit taken = costs_;
  costs_ = {};
  return taken;
}

void OpenGlDevice::Finish() {
  // glFinish blocks until GL has completed every command issued so far.
  if (Ready()) glFinish();
}

int OpenGlDevice::BackBufferSamples() const { return gl_ ? gl_->backBuffer.samples() : 0; }

// False when there is no device or its context cannot be made current.
bool OpenGlDevice::Ready() { return gl_ && gl_->context->EnsureCurrent(); }

OpenGlDevice::SamplerParameters OpenGlDevice::StageZeroSampler() {
  SamplerParameters parameters;
  if (!Ready()) return parameters;
  // Applying the draw state first makes the sampler reflect the present stage-0 records. This also
  // clears the dirty bits as a real draw would.
  ApplyDrawState(false);
  const GLuint sampler = gl_->stageZeroSampler.get();
  glGetSamplerParameteriv(sampler, GL_TEXTURE_MIN_FILTER, &parameters.minFilter);
  glGetSamplerParameteriv(sampler, GL_TEXTURE_MAG_FILTER, &parameters.magFilter);
  glGetSamplerParameteriv(sampler, GL_TEXTURE_WRAP_S, &parameters.wrapS);
  glGetSamplerParameteriv(sampler, GL_TEXTURE_WRAP_T, &parameters.wrapT);
  // 1.0 stands for no anisotropy when the driver offers none.
  parameters.maxAnisotropy = 1.0f;
  if (gl_->maxAnisotropy > 0.0f) glGetSamplerParameterfv(sampler, GL_TEXTURE_MAX_ANISOTROPY, &parameters.maxAnisotropy);
  return parameters;
}

std::unique_ptr<RenderDevice> CreateOpenGlDevice() { return std::make_unique<OpenGlDevice>(); }

}  // namespace d3d8
