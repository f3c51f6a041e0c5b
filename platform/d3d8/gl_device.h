// The OpenGL 3.3 implementation of the rendering device.
//
// Set-calls only write the device's state records (Direct3D 8 defaults to start with) and
// mark what changed; a draw uploads what is marked, through a cache that skips GL calls
// which would change nothing. Drawing goes into an off-screen back buffer of exactly the
// presentation size; Present hands it to the device's presenter, which shows it in the
// window, or does nothing more when the device has no window (tools and tests render
// head-less through EGL).
//
// One device's GL context is made current when the device is created; devices are used
// one at a time on the thread that made them.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "platform/d3d8/device.h"
#include "platform/d3d8/device_state.h"
#include "platform/d3d8/presenter.h"

namespace d3d8 {

struct GlBackend;

class OpenGlDevice final : public RenderDevice {
 public:
  OpenGlDevice();
  ~OpenGlDevice() override;
  OpenGlDevice(const OpenGlDevice&) = delete;
  OpenGlDevice& operator=(const OpenGlDevice&) = delete;

  bool Create(UINT sdkVersion) override;
  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override;
  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
                       D3DPRESENT_PARAMETERS* parameters, RenderDevice** device) override;
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
  HRESULT Clear(DWORD rectCount, const RECT* rects, DWORD flags, D3DCOLOR color, float z,
                DWORD stencil) override;
  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                  const void* dirtyRegion) override;
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
  HRESULT SetLight(DWORD index, const D3DLIGHT8* light) override;
  HRESULT LightEnable(DWORD index, BOOL enable) override;
  HRESULT SetMaterial(const D3DMATERIAL8* material) override;
  HRESULT SetTexture(DWORD stage, IDirect3DTexture8* texture) override;
  HRESULT CreateMesh(const MeshSource& source, const Mesh* mesh, ID3DXMesh** out) override;
  HRESULT CreateTexture(const TextureSource& source, std::span<const ImageLevel> levels,
                        IDirect3DTexture8** out) override;
  HRESULT CreateFont(const LOGFONTA& font, const GlyphAtlas* atlas, ID3DXFont** out) override;
  HRESULT Begin(ID3DXFont* font) override;
  INT DrawTextA(ID3DXFont* font, const char* text, INT count, RECT* rect, DWORD format,
                D3DCOLOR color) override;
  HRESULT End(ID3DXFont* font) override;
  HRESULT DrawSubset(ID3DXMesh* mesh, DWORD attribute) override;

  // How the back buffer reaches the window; its options take effect at CreateDevice.
  Presenter& presenter() { return presenter_; }

  // ---- for tools and tests --------------------------------------------------------------
  // The back buffer as drawn so far (multisampling resolved), top row first, alpha 255 as
  // an X8R8G8B8 surface reads. False before CreateDevice.
  bool ReadBackBuffer(Image& image);
  // The same pictures, pipelined: QueueBackBufferRead starts reading the back buffer as
  // drawn so far and returns at once; TakeBackBufferRead gives the oldest queued picture,
  // waiting for it if needed. Queueing fails while two reads wait to be taken.
  bool QueueBackBufferRead();
  bool TakeBackBufferRead(Image& image);
  std::size_t QueuedBackBufferReads() const;
  // Off: every draw uses the general fixed-function program instead of the one made for
  // its state. On by default; tests compare the two.
  void UseProgramVariants(bool on);
  // Off: every draw submits all of its subset's triangles, instead of leaving out the
  // clusters that lie wholly outside the view. On by default; tests compare the two.
  void CullClustersOutsideView(bool on);
  // Off by default, for tests only: a texel whose alpha is 0 after the colour key is
  // discarded whatever the alpha test says, so it writes no depth: the picture a viewer
  // expects when cut-outs are real holes. Traces never see it.
  void DiscardKeyedTexels(bool on);
  // Where the CPU time of drawing goes, for `orchard bench`: applying state and uploading
  // uniforms, and submitting draws, summed since the last Take. Off by default; the clock
  // is read only while it is on.
  struct CostSplit {
    double stateMs = 0;
    double submitMs = 0;
    int draws = 0;
    std::size_t triangles = 0;  // submitted to the GL, after clusters outside the view were left out
  };
  void MeasureCosts(bool on) { measuring_ = on; }
  CostSplit TakeCosts();
  // Waits until the GL has finished every call made so far.
  void Finish();
  // Number of samples per pixel of the back buffer (0: not multisampled).
  int BackBufferSamples() const;

  // What stage 0 samples with, as GL reports it after the states in force were applied.
  struct SamplerParameters {
    int minFilter = 0, magFilter = 0, wrapS = 0, wrapT = 0;
    float maxAnisotropy = 0;
  };
  SamplerParameters StageZeroSampler();

  // The size of the window's default framebuffer in pixels; the back buffer's size without
  // a window. 0 x 0 before CreateDevice.
  void OutputSize(int& width, int& height) const;
  int BackBufferWidth() const;
  int BackBufferHeight() const;

 private:
  // The device exists and its context is current.
  bool Ready();
  // False when no program can be made for the state in force.
  bool ApplyDrawState(bool vertexColour);
  void ApplyPipeline();
  void ApplySampler();
  // Gives the back buffer a new size, samples and depth kept; the device state is applied
  // again at the next draw.
  bool ResizeBackBuffer(int width, int height);
  void FollowDrawable();
  void ReportStartUp();

  Presenter presenter_;
  bool measuring_ = false;
  bool cullClusters_ = true;
  CostSplit costs_;
  // When CreateDevice was called, for the start-up line of ORCHARD_TIMING=1; cleared by the
  // first Present.
  std::optional<std::chrono::steady_clock::time_point> askedAt_;
  bool direct3dCreated_ = false;
  bool inScene_ = false;
  DeviceState state_;
  std::unique_ptr<GlBackend> gl_;  // null until CreateDevice succeeds
  // Objects of the device; destroyed before the backend, whose context they need.
  std::vector<std::unique_ptr<ID3DXMesh>> meshes_;
  std::vector<std::unique_ptr<IDirect3DTexture8>> textures_;
  std::vector<std::unique_ptr<ID3DXFont>> fonts_;
};

// A device that draws with OpenGL: on the device window when CreateDevice is given one, or
// off-screen (EGL, no display needed) when the window is null.
std::unique_ptr<RenderDevice> CreateOpenGlDevice();

}  // namespace d3d8
