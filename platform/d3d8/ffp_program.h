// Direct3D 8's fixed-function pipeline in GLSL 3.30: per-vertex lighting with the colour
// clamped per vertex, texture stage 0, specular add and the alpha test. One source, made
// into a program per state that decides a branch (ProgramKey), as fixed-function emulation
// layers do: in each, that state is constant, so the shaders run no branch per vertex or
// pixel that the state already decides (a software renderer pays for every one). A general
// program with all of it as uniforms is what the variants are checked against. The uploads
// take the device's state records; each needs the program bound.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d8/device_state.h"
#include "platform/d3d8/gl_objects.h"

namespace d3d8 {

// Stage 0 as the shader runs it: an empty stage never reads the texture.
struct StageOps {
  DWORD colorOp = kTopModulate, colorArg1 = kTaTexture, colorArg2 = kTaCurrent;
  DWORD alphaOp = kTopSelectArg1, alphaArg1 = kTaTexture, alphaArg2 = kTaCurrent;
  bool operator==(const StageOps&) const = default;
};
StageOps EffectiveStageOps(const DeviceState& state, bool textureBound);

// The state a program is made for.
struct ProgramKey {
  bool lighting = true, vertexColour = false, colorVertex = true, specular = false;
  bool normalizeNormals = false, localViewer = true;
  std::array<DWORD, 4> materialSource{};  // diffuse, specular, ambient, emissive
  int lightCount = 0;
  bool textureBound = false;
  StageOps ops;
  bool alphaTest = false;
  DWORD alphaFunc = 0;
  // Test-only: a texel the colour key made fully transparent is discarded whatever the
  // alpha test says, as if cut-outs were real holes (no depth written there).
  bool discardKeyed = false;
  bool operator==(const ProgramKey&) const = default;
};
ProgramKey ProgramKeyFor(const DeviceState& state, bool textureBound, bool vertexColour);

// How often each group of uniforms has changed in the device; a program that has seen an
// older count uploads the group again when it is next used.
struct UniformGenerations {
  std::uint64_t target = 1, transforms = 1, lights = 1, material = 1, shading = 1;
};

struct DrawTarget {
  int width = 1, height = 1;
  bool remapDepth = false;
};

class FixedFunctionProgram {
 public:
  // For the state of `key`, or the general program when it is null. A failure's log has
  // gone to the diagnostics.
  Status Create(const ProgramKey* key);
  GLuint id() const { return program_.get(); }

  // Render-target size for the pixel-centre offset; remapDepth when clip space cannot be
  // switched to Direct3D's 0..w depth range.
  void SetTarget(int width, int height, bool remapDepth);
  void SetTransforms(const DeviceState& state);
  void SetLights(const DeviceState& state);
  void SetMaterial(const D3DMATERIAL8& material);
  void SetShading(const DeviceState& state, bool textureBound);
  void SetVertexHasColour(bool hasColour);
  void SetDiscardKeyed(bool discard);
  // Uploads whatever changed since this program was last used.
  void BringUpToDate(const DeviceState& state, const UniformGenerations& current, const DrawTarget& target,
                     bool textureBound);

 private:
  struct LightLocations {
    GLint type = -1, position = -1, direction = -1, diffuse = -1, specular = -1, ambient = -1,
          range = -1, attenuation = -1;
  };

  GlProgram program_;
  GLint world_ = -1, viewProjection_ = -1, eye_ = -1, viewerDirection_ = -1, pixelOffset_ = -1;
  GLint lighting_ = -1, hasVertexColour_ = -1, colorVertex_ = -1, specularEnable_ = -1;
  GLint normalizeNormals_ = -1, localViewer_ = -1, materialSource_ = -1, globalAmbient_ = -1;
  GLint materialDiffuse_ = -1, materialSpecular_ = -1, materialAmbient_ = -1;
  GLint materialEmissive_ = -1, materialPower_ = -1, lightCount_ = -1;
  std::array<LightLocations, kMaxLights> lights_;
  GLint texture_ = -1, textureBound_ = -1, colorStage_ = -1, alphaStage_ = -1;
  GLint textureFactor_ = -1, addSpecular_ = -1, alphaTest_ = -1, alphaFunc_ = -1, alphaRef_ = -1;
  GLint discardKeyed_ = -1;
  int uploadedVertexColour_ = -1;  // the last value uploaded
  int uploadedDiscardKeyed_ = -1;
  UniformGenerations uploaded_{0, 0, 0, 0, 0};
};

// The programs of one device, made on first use and kept.
class FixedFunctionPrograms {
 public:
  // The program for the state in force; null when it cannot be made.
  FixedFunctionProgram* For(const DeviceState& state, bool textureBound, bool vertexColour);
  // Off: every draw uses the general program (what the variants are compared with).
  void UseVariants(bool on) { variants_ = on; }
  // Test-only, off by default: texels keyed to alpha 0 are discarded (ProgramKey::discardKeyed).
  void DiscardKeyedTexels(bool on) { discardKeyed_ = on; }
  bool discardKeyedTexels() const { return discardKeyed_; }

 private:
  struct Made {
    ProgramKey key;
    std::unique_ptr<FixedFunctionProgram> program;
  };
  bool variants_ = true;
  bool discardKeyed_ = false;
  std::vector<Made> made_;
  std::unique_ptr<FixedFunctionProgram> general_;
  ProgramKey lastKey_;
  FixedFunctionProgram* last_ = nullptr;
};

}  // namespace d3d8
