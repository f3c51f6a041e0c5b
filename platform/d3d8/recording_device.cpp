/*
 * Implements the render device by turning each call into one trace line sent to the sink, and
 * returns success for almost all calls. Creations hand out Recorded objects owned by the device's
 * vectors; the file name they hold is what later SetTexture and DrawSubset lines print to say
 * which object is used. Creation lines are written before the loader's result is checked, so a
 * failed load still shows in the trace, with its result, before E_FAIL. Null required pointers
 * make a call fail, in most cases without a line.
 */
#include "platform/d3d8/recording_device.h"

#include "platform/d3d8/trace_line.h"

// Recorded objects remember the name they were loaded from: the trace names meshes and
// textures by file, exactly as the catalogue stores them.
class RecordingDevice::RecordedMesh final : public ID3DXMesh {
 public:
  // Keeps the file the mesh was loaded from for later DrawSubset lines.
  explicit RecordedMesh(std::string file) : file(std::move(file)) {}
  std::string file;
};

// Keeps the texture's file name for later SetTexture lines.
class RecordingDevice::RecordedTexture final : public IDirect3DTexture8 {
 public:
  explicit RecordedTexture(std::string file) : file(std::move(file)) {}
  std::string file;
};

// Carries no data; a font is known only by its handle.
class RecordingDevice::RecordedFont final : public ID3DXFont {};

namespace {

// Lets a colour be written with Floats as four values starting at r.
std::span<const float> Colour4(const D3DCOLORVALUE& colour) { return {&colour.r, 4}; }
std::span<const float> Vector3(const D3DVECTOR& vector) { return {&vector.x, 3}; }

}  // namespace

RecordingDevice::RecordingDevice(LineSink sink) : sink_(std::move(sink)) {}

// The frame marker line, with the time it is given.
void RecordingDevice::RecordFrame(std::int32_t t) { sink_(TraceLine("Frame").Int("t", t).Text()); }

void RecordingDevice::RecordPostQuitMessage(int code) {
  sink_(TraceLine("PostQuitMessage").Int("code", code).Text());
}

// Accepts only the SDK version it was built against, and writes no line.
bool RecordingDevice::Create(UINT sdkVersion) { return sdkVersion == D3D_SDK_VERSION; }

// Only the default adapter is answered; any other adapter or a null mode fails.
HRESULT RecordingDevice::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) {
  if (adapter != D3DADAPTER_DEFAULT || mode == nullptr) return E_FAIL;
  // A fixed desktop, so that traces are the same on every machine.
  *mode = D3DDISPLAYMODE{1024, 768, 60, D3DFMT_X8R8G8B8};
  return S_OK;
}

// The adapter, device type and window are ignored; only the presentation parameters and behaviour
// flags reach the trace.
HRESULT RecordingDevice::CreateDevice(UINT, D3DDEVTYPE, HWND, DWORD behaviorFlags,
                                      D3DPRESENT_PARAMETERS* parameters,
                                      RenderDevice** device) {
  if (parameters == nullptr || device == nullptr) return E_FAIL;
  sink_(TraceLine("CreateDevice")
            .Int("width", parameters->BackBufferWidth)
            .Int("height", parameters->BackBufferHeight)
            .Int("windowed", parameters->Windowed)
            .Int("backBufferCount", parameters->BackBufferCount)
            .Int("multiSample", parameters->MultiSampleType)
            .Int("swapEffect", parameters->SwapEffect)
            .Int("depthFormat", parameters->AutoDepthStencilFormat)
            .Int("refresh", parameters->FullScreen_RefreshRateInHz)
            .Int("behavior", behaviorFlags)
            .Text());
  deviceCreated_ = true;
  *device = this;
  return S_OK;
}

HRESULT RecordingDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  sink_(TraceLine("SetRenderState").Int("state", state).Int("value", value).Text());
  return S_OK;
}

HRESULT RecordingDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type,
                                              DWORD value) {
  sink_(TraceLine("SetTextureStageState")
            .Int("stage", stage)
            .Int("type", type)
            .Int("value", value)
            .Text());
  return S_OK;
}

// The rectangle list is ignored; only flags, colour, depth and stencil are written.
HRESULT RecordingDevice::Clear(DWORD, const RECT*, DWORD flags, D3DCOLOR color, float z,
                               DWORD stencil) {
  sink_(TraceLine("Clear")
            .Int("flags", flags)
            .Colour("color", color)
            .Float("z", z)
            .Int("stencil", stencil)
            .Text());
  return S_OK;
}

HRESULT RecordingDevice::BeginScene() {
  sink_(TraceLine("BeginScene").Text());
  return S_OK;
}

HRESULT RecordingDevice::EndScene() {
  sink_(TraceLine("EndScene").Text());
  return S_OK;
}

// The rectangles, window override and dirty region are ignored; presenting writes only its name.
HRESULT RecordingDevice::Present(const RECT*, const RECT*, HWND, const void*) {
  sink_(TraceLine("Present").Text());
  return S_OK;
}

HRESULT RecordingDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
  if (matrix == nullptr) return E_FAIL;
  sink_(TraceLine("SetTransform")
            .Int("state", state)
            .Floats("m", std::span<const float>(&matrix->m[0][0], 16))
            .Text());
  return S_OK;
}

HRESULT RecordingDevice::SetLight(DWORD index, const D3DLIGHT8* light) {
  if (light == nullptr) return E_FAIL;
  // Every field of the light is written, whatever its type, so a replay needs no defaults.
  sink_(TraceLine("SetLight")
            .Int("index", index)
            .Int("type", light->Type)
            .Floats("diffuse", Colour4(light->Diffuse))
            .Floats("specular", Colour4(light->Specular))
            .Floats("ambient", Colour4(light->Ambient))
            .Floats("position", Vector3(light->Position))
            .Floats("direction", Vector3(light->Direction))
            .Float("range", light->Range)
            .Float("falloff", light->Falloff)
            .Floats("attenuation", {light->Attenuation0, light->Attenuation1, light->Attenuation2})
            .Float("theta", light->Theta)
            .Float("phi", light->Phi)
            .Text());
  return S_OK;
}

HRESULT RecordingDevice::LightEnable(DWORD index, BOOL enable) {
  // Any nonzero BOOL is written as 1.
  sink_(TraceLine("LightEnable").Int("index", index).Int("enable", enable != FALSE).Text());
  return S_OK;
}

HRESULT RecordingDevice::SetMaterial(const D3DMATERIAL8* material) {
  if (material == nullptr) return E_FAIL;
  sink_(TraceLine("SetMaterial")
            .Floats("diffuse", Colour4(material->Diffuse))
            .Floats("ambient", Colour4(material->Ambient))
            .Floats("specular", Colour4(material->Specular))
            .Floats("emissive", Colour4(material->Emissive))
            .Float("power", material->Power)
            .Text());
  return S_OK;
}

HRESULT RecordingDevice::SetTexture(DWORD stage, IDirect3DTexture8* texture) {
  // Assumes the texture came from this device's CreateTexture; a null texture writes a null name.
  const auto* recorded = static_cast<RecordedTexture*>(texture);
  sink_(TraceLine("SetTexture")
            .Int("stage", stage)
            .String("texture", recorded != nullptr ? recorded->file.c_str() : nullptr)
            .Text());
  return S_OK;
}

HRESULT RecordingDevice::CreateFont(const LOGFONTA& font, const d3d8::GlyphAtlas* atlas,
                                    ID3DXFont** out) {
  if (out == nullptr) return E_FAIL;
  // Written before the atlas is checked, so a font that failed to rasterise is still in the trace.
  sink_(TraceLine("CreateFont")
            .Int("height", font.lfHeight)
            .Int("weight", font.lfWeight)
            .String("face", font.lfFaceName)
            .Text());
  if (atlas == nullptr) return E_FAIL;
  fonts_.push_back(std::make_unique<RecordedFont>());
  *out = fonts_.back().get();
  return S_OK;
}

// Begin and End carry no state a renderer needs, so they make no line of their own.
HRESULT RecordingDevice::Begin(ID3DXFont*) { return S_OK; }
HRESULT RecordingDevice::End(ID3DXFont*) { return S_OK; }

INT RecordingDevice::DrawTextA(ID3DXFont* font, const char* text, INT count, RECT* rect,
                               DWORD format, D3DCOLOR color) {
  if (font == nullptr || text == nullptr || rect == nullptr) return 0;
  // A negative count means the text runs to its terminator; otherwise exactly count bytes are
  // written.
  const std::string shown = count < 0 ? std::string(text) : std::string(text, static_cast<std::size_t>(count));
  sink_(TraceLine("DrawText")
            .String("text", shown.c_str())
            .Ints("rect", {rect->left, rect->top, rect->right, rect->bottom})
            .Int("format", format)
            .Colour("color", color)
            .Text());
  // The same height is returned for any text and format, and the rectangle is never changed, even
  // with DT_CALCRECT.
  return 14;  // the height of one line of the frame-rate font
}

HRESULT RecordingDevice::CreateMesh(const MeshSource& source, const d3d8::Mesh* mesh,
                                    ID3DXMesh** out) {
  if (source.file == nullptr || out == nullptr) return E_FAIL;
  // The subset count is written as 0 when the loader produced no mesh.
  sink_(TraceLine("LoadMesh")
            .String("file", source.file)
            .Int("options", source.options)
            .Int("ok", mesh != nullptr)
            .Int("subsets", mesh != nullptr ? mesh->subsets.size() : 0)
            .Text());
  if (mesh == nullptr) return E_FAIL;
  meshes_.push_back(std::make_unique<RecordedMesh>(source.file));
  *out = meshes_.back().get();
  return S_OK;
}

HRESULT RecordingDevice::DrawSubset(ID3DXMesh* mesh, DWORD attribute) {
  // Assumes the mesh came from this device's CreateMesh.
  const auto* recorded = static_cast<RecordedMesh*>(mesh);
  sink_(TraceLine("DrawSubset")
            .String("mesh", recorded != nullptr ? recorded->file.c_str() : nullptr)
            .Int("subset", attribute)
            .Text());
  return S_OK;
}

HRESULT RecordingDevice::CreateTexture(const TextureSource& source,
                                       std::span<const d3d8::ImageLevel> levels,
                                       IDirect3DTexture8** out) {
  if (source.file == nullptr || out == nullptr) return E_FAIL;
  sink_(TraceLine("LoadTexture")
            .String("file", source.file)
            .Int("filter", source.filter)
            .Int("mipFilter", source.mipFilter)
            .Colour("colorKey", source.colorKey)
            .Int("ok", !levels.empty())
            .Text());
  if (levels.empty()) return E_FAIL;
  // The texture is named by the file the loader was given, not by anything in its levels.
  textures_.push_back(std::make_unique<RecordedTexture>(source.file));
  *out = textures_.back().get();
  return S_OK;
}
