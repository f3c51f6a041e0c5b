/*
 * Holds the device's recorded Direct3D 8 state and decides which derived GL state a change
 * invalidates. The constructor sets identity world, view and projection matrices, fills the
 * render-state array with its defaults, and gives each texture stage its own defaults.
 * DirtyGroupOfRenderState and DirtyGroupOfStageState map a changed state to a dirty bit; 0 means
 * the change marks nothing. EyeOfView recovers the camera position from a view matrix.
 */
#include "platform/d3d8/device_state.h"

namespace d3d8 {

namespace {

// Render states the device reads that d3d8types.h does not name.
constexpr DWORD kLastPixel = 16;
// These values follow Direct3D 8's state numbering, which also indexes the state arrays.
constexpr DWORD kStencilFunc = 56;
constexpr DWORD kStencilMask = 58;
constexpr DWORD kStencilWriteMask = 59;
constexpr DWORD kTextureFactor = kRenderStateTextureFactor;
constexpr DWORD kClipping = 136;
constexpr DWORD kMultisampleAntialias = 161;
constexpr DWORD kMultisampleMask = 162;
constexpr DWORD kColorWriteEnable = kRenderStateColorWriteEnable;
constexpr DWORD kBlendOp = 171;

// Stage states beyond the ones d3d8types.h names.
constexpr DWORD kTexCoordIndex = 11;
constexpr DWORD kBorderColor = 15;
constexpr DWORD kMipMapLodBias = kStageMipMapLodBias;
constexpr DWORD kMaxMipLevel = 20;
constexpr DWORD kAddressW = 25;
constexpr DWORD kResultArg = 28;

void SetRenderStateDefaults(std::array<DWORD, kRenderStateCount>& states) {
  // ZENABLE is decided by CreateDevice (on with an automatic depth buffer).
  states[D3DRS_FILLMODE] = kFillSolid;
  states[D3DRS_SHADEMODE] = 2;  // Gouraud
  states[D3DRS_ZWRITEENABLE] = TRUE;
  states[D3DRS_ALPHATESTENABLE] = FALSE;
  states[kLastPixel] = TRUE;
  states[D3DRS_SRCBLEND] = D3DBLEND_ONE;
  states[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
  states[D3DRS_CULLMODE] = D3DCULL_CCW;
  states[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
  states[D3DRS_ALPHAREF] = 0;
  states[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
  states[D3DRS_DITHERENABLE] = FALSE;
  states[D3DRS_ALPHABLENDENABLE] = FALSE;
  states[D3DRS_FOGENABLE] = FALSE;
  states[D3DRS_SPECULARENABLE] = FALSE;
  states[kStencilFunc] = D3DCMP_ALWAYS;
  // All-ones masks: every stencil bit is compared and written, and the texture factor is opaque
  // white in ARGB.
  states[kStencilMask] = 0xFFFFFFFF;
  states[kStencilWriteMask] = 0xFFFFFFFF;
  states[kTextureFactor] = 0xFFFFFFFF;
  states[kClipping] = TRUE;
  states[D3DRS_LIGHTING] = TRUE;
  states[D3DRS_AMBIENT] = 0;
  states[D3DRS_COLORVERTEX] = TRUE;
  states[D3DRS_LOCALVIEWER] = TRUE;
  states[D3DRS_NORMALIZENORMALS] = FALSE;
  states[D3DRS_DIFFUSEMATERIALSOURCE] = kMaterialSourceColor1;
  states[D3DRS_SPECULARMATERIALSOURCE] = kMaterialSourceColor2;
  states[D3DRS_AMBIENTMATERIALSOURCE] = kMaterialSourceMaterial;
  states[D3DRS_EMISSIVEMATERIALSOURCE] = kMaterialSourceMaterial;
  states[kMultisampleAntialias] = TRUE;
  states[kMultisampleMask] = 0xFFFFFFFF;
  // One bit per channel, so 0xF lets all four channels be written.
  states[kColorWriteEnable] = 0xF;
  states[kBlendOp] = 1;  // add
}

// index is the stage number: stage n reads texture-coordinate set n, and only stage 0 has enabled
// operations.
void SetStageDefaults(std::array<DWORD, kStageStateCount>& stage, DWORD index) {
  // Stage 0 modulates the texture with the diffuse colour and takes the texture's alpha;
  // every later stage is off.
  stage[D3DTSS_COLOROP] = index == 0 ? kTopModulate : kTopDisable;
  stage[D3DTSS_COLORARG1] = kTaTexture;
  stage[D3DTSS_COLORARG2] = kTaCurrent;
  stage[D3DTSS_ALPHAOP] = index == 0 ? kTopSelectArg1 : kTopDisable;
  stage[D3DTSS_ALPHAARG1] = kTaTexture;
  stage[D3DTSS_ALPHAARG2] = kTaCurrent;
  stage[kTexCoordIndex] = index;
  stage[D3DTSS_ADDRESSU] = 1;  // wrap
  stage[D3DTSS_ADDRESSV] = 1;
  stage[kAddressW] = 1;
  stage[kBorderColor] = 0;
  // Point sampling with no mipmapping until the demo sets filters.
  stage[D3DTSS_MAGFILTER] = D3DTEXF_POINT;
  stage[D3DTSS_MINFILTER] = D3DTEXF_POINT;
  stage[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
  stage[kMipMapLodBias] = 0;
  stage[kMaxMipLevel] = 0;
  stage[D3DTSS_MAXANISOTROPY] = 1;
  stage[kResultArg] = kTaCurrent;
}

}  // namespace

// Pipeline covers depth, cull, fill, blending and colour writes. Shading covers alpha test,
// lighting, material sources and texture factor. Every other state returns 0, for example fog,
// dither and the stencil states.
std::uint32_t DirtyGroupOfRenderState(DWORD state) {
  switch (state) {
    case D3DRS_ZENABLE:
    case D3DRS_ZWRITEENABLE:
    case D3DRS_ZFUNC:
    case D3DRS_CULLMODE:
    case D3DRS_FILLMODE:
    case D3DRS_ALPHABLENDENABLE:
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
    case kColorWriteEnable:
    case kBlendOp:
      return kDirtyPipeline;
    case D3DRS_ALPHATESTENABLE:
    case D3DRS_ALPHAREF:
    case D3DRS_ALPHAFUNC:
    case D3DRS_SPECULARENABLE:
    case D3DRS_LIGHTING:
    case D3DRS_AMBIENT:
    case D3DRS_COLORVERTEX:
    case D3DRS_LOCALVIEWER:
    case D3DRS_NORMALIZENORMALS:
    case D3DRS_DIFFUSEMATERIALSOURCE:
    case D3DRS_SPECULARMATERIALSOURCE:
    case D3DRS_AMBIENTMATERIALSOURCE:
    case D3DRS_EMISSIVEMATERIALSOURCE:
    case kTextureFactor:
      return kDirtyShading;
    default:
      return 0;
  }
}

// ADDRESSW, border colour, max mip level, texture-coordinate index and result argument return 0,
// so changing them marks nothing dirty.
std::uint32_t DirtyGroupOfStageState(DWORD type) {
  switch (type) {
    case D3DTSS_COLOROP:
    case D3DTSS_COLORARG1:
    case D3DTSS_COLORARG2:
    case D3DTSS_ALPHAOP:
    case D3DTSS_ALPHAARG1:
    case D3DTSS_ALPHAARG2:
      return kDirtyShading;
    case D3DTSS_ADDRESSU:
    case D3DTSS_ADDRESSV:
    case D3DTSS_MAGFILTER:
    case D3DTSS_MINFILTER:
    case D3DTSS_MIPFILTER:
    case D3DTSS_MAXANISOTROPY:
    case kMipMapLodBias:
      return kDirtySampler;
    default:
      return 0;
  }
}

// Holds only for rotation plus translation; a scaled view gives a wrong eye. For example, R =
// identity and t = (0,0,5) give eye (0,0,-5).
D3DVECTOR EyeOfView(const D3DMATRIX& view) {
  // The view is p * R + t with R orthonormal, so the eye (mapped to the origin) is
  // -t * transpose(R).
  D3DVECTOR eye;
  float* out[3] = {&eye.x, &eye.y, &eye.z};
  for (int i = 0; i < 3; ++i) {
    float sum = 0.0f;
    // Takes the dot product of the translation row with row i of R, which is component i of t *
    // transpose(R).
    for (int j = 0; j < 3; ++j) sum += view.m[3][j] * view.m[i][j];
    *out[i] = -sum;
  }
  return eye;
}

DeviceState::DeviceState()
    : world(IdentityMatrix()), view(IdentityMatrix()), projection(IdentityMatrix()) {
  SetRenderStateDefaults(renderStates);
  // Each of the kTextureStageCount stages gets defaults for its own index.
  for (DWORD stage = 0; stage < kTextureStageCount; ++stage)
    SetStageDefaults(stageStates[stage], stage);
}

}  // namespace d3d8
