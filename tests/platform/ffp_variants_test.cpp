// The programs made for one state each draw exactly what the general program draws with
// that state as uniforms: the same pixels, for a table of the states that pick a program.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/d3d8/device_state.h"
#include "tests/platform/gl_test_support.h"

namespace {

// One row of the table: a name for the trace, a setter that changes the device after Render's
// shared setup, whether texture stage 0 gets the striped texture, and whether the quad carries
// vertex colours; rows that give no booleans stay textured and without vertex colours.
struct StateCase {
  const char* name;
  std::function<void(d3d8::OpenGlDevice&)> set;
  bool textured = true;
  bool vertexColours = false;
};

// Constant and linear attenuation are both non-zero, so the distance to the quad takes part in the
// lighting of every case that keeps light 0.
D3DLIGHT8 Light(D3DLIGHTTYPE type, float diffuse, float ambient) {
  D3DLIGHT8 light;
  light.Type = type;
  // Diffuse falls off per channel, e.g. 0.9 gives (0.9, 0.72, 0.54), so a swapped or dropped
  // channel shows in the picture.
  light.Diffuse = {diffuse, diffuse * 0.8f, diffuse * 0.6f, 0};
  light.Specular = {0.5f, 0.5f, 0.5f, 0};
  light.Ambient = {ambient, ambient, ambient, 0};
  light.Position = {0.0005f, 0.0003f, 1.5f};  // in front of the quad, whose normal is +z
  light.Direction = {0.2f, -0.3f, -1.0f};
  light.Range = 100.0f;
  light.Attenuation0 = 0.8f;
  light.Attenuation1 = 0.1f;
  return light;
}

// Draws the case's state over a two-colour textured quad with a lit background, and
// returns the picture.
d3d8::Image Render(d3d8::OpenGlDevice& device, const StateCase& c, bool variants) {
  // Render is called twice on one device; it sets every shared state again and then runs the same
  // setter, so both calls draw under equal state.
  device.UseProgramVariants(variants);
  D3DMATERIAL8 material;
  material.Diffuse = {0.7f, 0.6f, 0.5f, 0.75f};
  material.Ambient = {0.3f, 0.3f, 0.3f, 0.5f};
  material.Specular = {0.4f, 0.4f, 0.4f, 0};
  material.Emissive = {0.05f, 0.0f, 0.1f, 0};
  material.Power = 8.0f;
  device.SetMaterial(&material);
  const D3DLIGHT8 point = Light(D3DLIGHT_POINT, 0.9f, 0.2f);
  device.SetLight(0, &point);
  device.LightEnable(0, TRUE);
  device.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  d3d8::Image stripes = gltest::SolidImage(4, 4, 200, 40, 40, 255);
  // The first 8 of the 16 texels, the top two rows, get alpha 0, so blending and the alpha test
  // have texels to act on.
  for (int i = 0; i < 8; ++i) stripes.rgba[static_cast<std::size_t>(i) * 4 + 3] = 0;  // two clear rows
  IDirect3DTexture8* texture = gltest::MakeTexture(device, {stripes});
  // A null texture is bound, not merely skipped, so a texture left from the first render cannot
  // reach the untextured case.
  device.SetTexture(0, c.textured ? texture : nullptr);
  c.set(device);
  gltest::QuadOptions options;
  options.vertexColours = c.vertexColours;
  // Alpha 0xC0 is neither 0 nor full, so any path that takes alpha from the vertex gives a blend
  // between quad and background.
  options.colour = 0xC0336699;
  // The quad covers 0.8 of each half-axis, leaving a border of clear colour around it in every
  // picture.
  ID3DXMesh* quad = gltest::MakeMesh(device, gltest::QuadMesh({{-0.8f, -0.8f, 0.8f, 0.8f, 0.5f}}, options));
  // A clear colour that is neither black nor white, so a blend that uses the destination changes
  // the result.
  device.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF204060, 1.0f, 0);
  device.BeginScene();
  device.DrawSubset(quad, 0);
  device.EndScene();
  d3d8::Image picture;
  EXPECT_TRUE(device.ReadBackBuffer(picture));
  return picture;
}

TEST(ProgramVariants, EveryVariantDrawsWhatTheGeneralProgramDraws) {
  const StateCase cases[] = {
      {"lit, textured, modulate", [](auto&) {}},
      {"unlit", [](auto& d) { d.SetRenderState(D3DRS_LIGHTING, FALSE); }},
      {"unlit with vertex colours", [](auto& d) { d.SetRenderState(D3DRS_LIGHTING, FALSE); }, true, true},
      {"untextured", [](auto&) {}, false},
      {"no light enabled", [](auto& d) { d.LightEnable(0, FALSE); }},
      {"two lights, one directional",
       [](auto& d) {
         const D3DLIGHT8 sun = Light(D3DLIGHT_DIRECTIONAL, 0.4f, 0.1f);
         d.SetLight(1, &sun);
         d.LightEnable(1, TRUE);
       }},
      {"specular, local viewer off",
       [](auto& d) {
         d.SetRenderState(D3DRS_SPECULARENABLE, TRUE);
         d.SetRenderState(D3DRS_LOCALVIEWER, FALSE);
       }},
      {"normalised normals", [](auto& d) { d.SetRenderState(D3DRS_NORMALIZENORMALS, TRUE); }},
      {"diffuse from vertex colour", [](auto& d) { d.SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, 1); }, true, true},
      {"colour vertex off", [](auto& d) { d.SetRenderState(D3DRS_COLORVERTEX, FALSE); }, true, true},
      {"select texture",
       [](auto& d) {
         d.SetTextureStageState(0, D3DTSS_COLOROP, d3d8::kTopSelectArg1);
         d.SetTextureStageState(0, D3DTSS_COLORARG1, d3d8::kTaTexture);
       }},
      {"add, diffuse alpha",
       [](auto& d) {
         d.SetTextureStageState(0, D3DTSS_COLOROP, 7);
         d.SetTextureStageState(0, D3DTSS_ALPHAOP, d3d8::kTopSelectArg2);
         d.SetTextureStageState(0, D3DTSS_ALPHAARG2, d3d8::kTaDiffuse);
       }},
      {"stage disabled", [](auto& d) { d.SetTextureStageState(0, D3DTSS_COLOROP, d3d8::kTopDisable); }},
      {"alpha blend and test, reference 0",
       [](auto& d) {
         d.SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
         d.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
         d.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
         d.SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
         // With a low byte of 0 and greater-or-equal, no fragment is discarded, yet the test stays
         // enabled in the program.
         d.SetRenderState(D3DRS_ALPHAREF, 0x08000000);
         d.SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
       }},
      {"alpha test greater than 100",
       [](auto& d) {
         d.SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
         // With greater-than, the two clear rows of alpha 0 fail the test and are discarded.
         d.SetRenderState(D3DRS_ALPHAREF, 100);
         d.SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
       }},
  };
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh device per case: the states of one case must not leak into the next.
    auto device = gltest::MakeHeadlessDevice(48, 48);
    // Without a context no case can run, so the whole test stops here.
    ASSERT_NE(device, nullptr) << "no head-less OpenGL 3.3 context";
    const d3d8::Image general = Render(*device, c, false);
    const d3d8::Image variant = Render(*device, c, true);
    // Checked first so that the loop below never indexes variant past its end.
    ASSERT_EQ(general.rgba.size(), variant.rgba.size());
    std::size_t differing = 0;
    // Counts differing bytes, not pixels, and allows no tolerance: the two programs must agree
    // exactly.
    for (std::size_t i = 0; i < general.rgba.size(); ++i)
      differing += general.rgba[i] != variant.rgba[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u) << "channels that differ";
  }
}

}  // namespace
