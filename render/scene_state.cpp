/*
 * Holds the projection, view, light and material that every scene renderer shares, each kept in a
 * global and handed to Device as soon as it is set. A renderer calls SetStandardProjection, then
 * FillSceneLight, optionally ScaleSceneLight, then SetSceneLight, because scaling works on the
 * stored light before the device sees it. It then calls SetViewMatrix, a material preset,
 * SetTexture and DrawMesh for each mesh. None of these functions checks Device, so they are only
 * called once InitD3D has made it.
 */
#include "render/scene_state.h"

#include "render/display_device.h"

D3DXMATRIX StandardProjection;
D3DXMATRIX ViewMatrix;
D3DLIGHT8 SceneLight;
D3DMATERIAL8 SceneMaterial;

namespace {

constexpr float kFieldOfView = 0.78539819f;  // pi/4
constexpr float kAspect = 1.3333f;           // the float nearest 1.3333, not 4/3
constexpr float kNearPlane = 1.0f;
constexpr float kFarPlane = 5000.0f;

void SetGrey(D3DCOLORVALUE& colour, float value) { colour.r = colour.g = colour.b = value; }

// The presets write r, g, b of three colours, zero emissive and power, and leave the alphas
// as they are: 0 from program start.
void ApplyMaterialPreset(float diffuse, float ambient, float specular) {
  SetGrey(SceneMaterial.Diffuse, diffuse);
  SetGrey(SceneMaterial.Ambient, ambient);
  SetGrey(SceneMaterial.Specular, specular);
  SetGrey(SceneMaterial.Emissive, 0.0f);
  SceneMaterial.Power = 0.0f;
  Device->SetMaterial(&SceneMaterial);
}

void ScaleColour(D3DCOLORVALUE& colour, float factor) {
  colour.r *= factor;
  colour.g *= factor;
  colour.b *= factor;
}

}  // namespace

void SetStandardProjection() {
  // Right-handed, so these matrices match the LookAtRH view; at pi/4 the view one unit away is
  // about 0.83 units tall.
  D3DXMatrixPerspectiveFovRH(&StandardProjection, kFieldOfView, kAspect, kNearPlane, kFarPlane);
  Device->SetTransform(D3DTS_PROJECTION, &StandardProjection);
}

void SetViewMatrix(const D3DXVECTOR3& eye, const D3DXVECTOR3& target) {
  // Height is the third coordinate in every scene. An eye straight above or below its target would
  // make up parallel to the view and leave the matrix degenerate.
  const D3DXVECTOR3 up{0.0f, 0.0f, 1.0f};
  D3DXMatrixLookAtRH(&ViewMatrix, &eye, &target, &up);
  Device->SetTransform(D3DTS_VIEW, &ViewMatrix);
}

void FillSceneLight(float diffuse, float specular, float ambient, const D3DVECTOR& position,
                    float range) {
  // Zeroing first clears direction, cone and the other attenuations left by the previous scene.
  // Attenuation0 = 1 and the rest 0 means full intensity out to Range, and none beyond it.
  SceneLight = D3DLIGHT8{};
  SceneLight.Type = D3DLIGHT_POINT;
  SetGrey(SceneLight.Diffuse, diffuse);
  SetGrey(SceneLight.Specular, specular);
  SetGrey(SceneLight.Ambient, ambient);
  SceneLight.Position = position;
  SceneLight.Attenuation0 = 1.0f;
  SceneLight.Range = range;
}

// Specular keeps its full value. For example, factor 0.5 on the interior light (0.75, 0, 0.25)
// gives diffuse 0.375 and ambient 0.125.
void ScaleSceneLight(float factor) {
  ScaleColour(SceneLight.Ambient, factor);
  ScaleColour(SceneLight.Diffuse, factor);
}

void SetSceneLight() {
  // Each call overwrites slot 0 and enables it.
  Device->SetLight(0, &SceneLight);
  Device->LightEnable(0, TRUE);
}

void MaterialChapel() { ApplyMaterialPreset(0.5f, 0.125f, 0.0f); }
void MaterialSky() { ApplyMaterialPreset(0.95f, 0.75f, 0.0f); }
void MaterialFigure() { ApplyMaterialPreset(0.95f, 0.125f, 0.0f); }
void MaterialInterior() { ApplyMaterialPreset(0.125f, 0.25f, 0.25f); }
void MaterialTerrain() { ApplyMaterialPreset(0.95f, 0.75f, 0.25f); }
void MaterialGate() { ApplyMaterialPreset(0.25f, 0.125f, 0.25f); }
void MaterialTree() { ApplyMaterialPreset(0.25f, 0.5f, 0.25f); }

void DrawMesh(const MeshSlot& slot) {
  // Each subset draws with the texture and material set at that moment; a count of 0 draws
  // nothing.
  for (std::uint32_t subset = 0; subset < slot.subsetCount; ++subset)
    Device->DrawSubset(slot.mesh, subset);
}

void DrawTrees() {
  Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  Device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  // The reference sits in the low 8 bits, so this is 0: every texel passes the test.
  Device->SetRenderState(D3DRS_ALPHAREF, 0x08000000);
  Device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
  Device->SetTexture(0, TreeTexture);
  DrawMesh(MeshTable[kTreeMesh]);
  // Both switches go off again, so meshes drawn after the trees are opaque; the blend factors stay
  // set but unused.
  Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  Device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
}
