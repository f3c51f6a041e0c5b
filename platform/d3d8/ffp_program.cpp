/*
 * Builds GLSL programs that reproduce Direct3D 8's fixed-function vertex lighting and texture
 * stage 0, and uploads the device's state records into them. Each shader is one fixed body with a
 * short prefix in front of it: constants taken from a ProgramKey for a variant, or uniforms of the
 * same names for the general program, so the same body compiles either way.
 * FixedFunctionPrograms::For picks or makes the program for the state in force. BringUpToDate then
 * compares that program's remembered generation counters with the device's and re-uploads only the
 * groups that differ. Every upload writes to the currently bound program, so the caller binds it
 * first.
 */
#include "platform/d3d8/ffp_program.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace d3d8 {

namespace {

// Matrices are uploaded as Direct3D stores them (row by row). GL reads them column by
// column, so `M * v` in GLSL is Direct3D's row-vector product v * M.
// The bodies of the two shaders. The state a program is made for (ProgramKey) is declared
// in front of them: as constants in a program made for one state, as uniforms in the
// general program.
constexpr const char* kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTexCoord;
layout(location = 3) in vec4 aColour;

struct Light {
  int type;  // 1 point, 3 directional
  vec3 position;
  vec3 direction;
  vec3 diffuse;
  vec3 specular;
  vec3 ambient;
  float range;
  vec3 attenuation;
};
uniform Light uLights[8];

uniform mat4 uWorld;
uniform mat4 uViewProjection;
uniform vec3 uEye;              // the camera in world space, for specular highlights
uniform vec3 uViewerDirection;  // towards the camera, when the viewer is not local
uniform vec3 uPixelOffset;      // xy: half a pixel in clip units; z: 1 to remap depth

uniform vec4 uGlobalAmbient;
uniform vec4 uMaterialDiffuse;
uniform vec4 uMaterialSpecular;
uniform vec4 uMaterialAmbient;
uniform vec4 uMaterialEmissive;
uniform float uMaterialPower;

out vec4 vDiffuse;
out vec4 vSpecular;
out vec2 vTexCoord;

vec4 Source(int source, vec4 material) {
  // The vertices carry a diffuse colour at most; a source naming the second colour falls
  // back to the material, as it does for a vertex without the colour.
  return uColorVertex && uHasVertexColour && source == 1 ? aColour : material;
}

void main() {
  vec4 world = uWorld * vec4(aPosition, 1.0);
  gl_Position = uViewProjection * world;
  // Direct3D samples pixels at their integer corners, GL at their centres.
  gl_Position.xy += uPixelOffset.xy * gl_Position.w;
  if (uPixelOffset.z != 0.0) gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;
  vTexCoord = aTexCoord;

  if (!uLighting) {
    vDiffuse = uHasVertexColour ? aColour : vec4(1.0);
    vSpecular = vec4(0.0);
    return;
  }

  vec3 normal = mat3(uWorld) * aNormal;
  if (uNormalizeNormals && dot(normal, normal) > 0.0) normal = normalize(normal);
  vec3 toViewer = uLocalViewer ? normalize(uEye - world.xyz) : uViewerDirection;

  // Lighting is done in world space: with an orthonormal view the distances and angles
  // are those of camera space.
  vec3 ambient = uGlobalAmbient.rgb;
  vec3 diffuse = vec3(0.0);
  vec3 specular = vec3(0.0);
  for (int i = 0; i < uLightCount; ++i) {
    vec3 toLight;
    float attenuation = 1.0;
    if (uLights[i].type == 3) {
      toLight = normalize(-uLights[i].direction);
    } else {
      vec3 offset = uLights[i].position - world.xyz;
      float distance = length(offset);
      // Beyond its range the light has no effect at all, its ambient part included.
      if (distance > uLights[i].range) continue;
      toLight = distance > 0.0 ? offset / distance : vec3(0.0);
      vec3 a = uLights[i].attenuation;
      attenuation = 1.0 / (a.x + a.y * distance + a.z * distance * distance);
    }
    ambient += uLights[i].ambient * attenuation;
    float lambert = max(dot(normal, toLight), 0.0);
    diffuse += uLights[i].diffuse * (lambert * attenuation);
    if (uSpecularEnable && lambert > 0.0) {
      float highlight = max(dot(normal, normalize(toViewer + toLight)), 0.0);
      float shine = uMaterialPower > 0.0 ? pow(highlight, uMaterialPower) : 1.0;
      specular += uLights[i].specular * (shine * attenuation);
    }
  }

  vec4 materialDiffuse = Source(uMaterialSource.x, uMaterialDiffuse);
  vec4 materialSpecular = Source(uMaterialSource.y, uMaterialSpecular);
  vec4 materialAmbient = Source(uMaterialSource.z, uMaterialAmbient);
  vec4 materialEmissive = Source(uMaterialSource.w, uMaterialEmissive);
  // Summed first, clamped once per vertex: a negative light subtracts before the clamp.
  vec3 lit = materialAmbient.rgb * ambient + materialDiffuse.rgb * diffuse + materialEmissive.rgb;
  vDiffuse = clamp(vec4(lit, materialDiffuse.a), 0.0, 1.0);
  vSpecular = uSpecularEnable ? vec4(clamp(materialSpecular.rgb * specular, 0.0, 1.0), 0.0) : vec4(0.0);
}
)";

// Argument selects by the low four bits: 2 texel, 3 texture factor, 4 specular, anything else (0
// diffuse, 1 current) the diffuse colour; bit 32 replicates alpha, then bit 16 complements, so
// 0x32 gives 1 - texel.a in every channel.
constexpr const char* kFragmentShader = R"(
in vec4 vDiffuse;
in vec4 vSpecular;
in vec2 vTexCoord;

uniform sampler2D uTexture;
uniform vec4 uTextureFactor;
uniform int uAlphaRef;

out vec4 fragColour;

vec4 Argument(int argument, vec4 texel) {
  int select = argument & 15;
  vec4 value = vDiffuse;  // the diffuse colour is also "current" at stage 0
  if (select == 2) value = texel;
  else if (select == 3) value = uTextureFactor;
  else if (select == 4) value = vSpecular;
  if ((argument & 32) != 0) value = vec4(value.a);
  if ((argument & 16) != 0) value = vec4(1.0) - value;
  return value;
}

vec4 Combine(int operation, vec4 a, vec4 b) {
  if (operation == 2) return a;
  if (operation == 3) return b;
  if (operation == 5) return 2.0 * a * b;
  if (operation == 6) return 4.0 * a * b;
  if (operation == 7) return a + b;
  if (operation == 8) return a + b - 0.5;
  if (operation == 9) return 2.0 * (a + b - 0.5);
  if (operation == 10) return a - b;
  if (operation == 11) return a + b - a * b;
  return a * b;  // modulate, and the operations not offered here
}

bool Passes(int function, int value, int reference) {
  if (function == 1) return false;
  if (function == 2) return value < reference;
  if (function == 3) return value == reference;
  if (function == 4) return value <= reference;
  if (function == 5) return value > reference;
  if (function == 6) return value != reference;
  if (function == 7) return value >= reference;
  return true;
}

void main() {
  vec4 texel = uTextureBound ? texture(uTexture, vTexCoord) : vec4(1.0);
  if (uDiscardKeyed && uTextureBound && texel.a < 0.5 / 255.0) discard;
  vec4 colour = vDiffuse;
  // A disabled colour operation at stage 0 passes the diffuse colour and alpha on.
  if (uColorStage.x != 1) {
    colour.rgb = Combine(uColorStage.x, Argument(uColorStage.y, texel), Argument(uColorStage.z, texel)).rgb;
    if (uAlphaStage.x != 1)
      colour.a = Combine(uAlphaStage.x, Argument(uAlphaStage.y, texel), Argument(uAlphaStage.z, texel)).a;
  }
  colour = clamp(colour, 0.0, 1.0);
  if (uAddSpecular) colour.rgb = min(colour.rgb + vSpecular.rgb, vec3(1.0));
  if (uAlphaTest && !Passes(uAlphaFunc, int(colour.a * 255.0 + 0.5), uAlphaRef)) discard;
  fragColour = colour;
}
)";

// Floating-point colours such as material colours go up unchanged, alpha last.
void UploadColour(GLint location, const D3DCOLORVALUE& colour) {
  glUniform4f(location, colour.r, colour.g, colour.b, colour.a);
}

// A packed colour holds alpha in bits 24-31, then red, green, blue; 0x80FF0000 uploads as (1, 0,
// 0, 128/255 ≈ 0.502).
void UploadColour(GLint location, D3DCOLOR colour) {
  glUniform4f(location, static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
              static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
              static_cast<float>(colour & 0xFF) / 255.0f,
              static_cast<float>((colour >> 24) & 0xFF) / 255.0f);
}

// Whether `operation` reads argument 1 or 2: a disabled stage reads neither, a select reads only
// its own argument, every other operation reads both.
bool OperationReads(DWORD operation, int argument) {
  if (operation == kTopDisable) return false;
  if (operation == kTopSelectArg1) return argument == 1;
  if (operation == kTopSelectArg2) return argument == 2;
  return true;
}

// Only the select bits are compared, so a complemented or alpha-replicated texture argument (e.g.
// 0x12) still counts as reading the texture.
bool ReadsTexture(DWORD operation, DWORD arg1, DWORD arg2) {
  return (OperationReads(operation, 1) && (arg1 & kTaSelectMask) == kTaTexture) ||
         (OperationReads(operation, 2) && (arg2 & kTaSelectMask) == kTaTexture);
}

// The GLSL spelling of a boolean, for the constant declarations.
std::string Bool(bool value) { return value ? "true" : "false"; }

// Alpha is compared as a whole number 0..255 with the reference's low byte.
bool AlphaTestAlwaysPasses(DWORD function, DWORD reference) {
  // `reference` arrives already masked to 0..255, so "greater or equal 0" and "less or equal 255"
  // hold for every alpha value, just like "always".
  return function == D3DCMP_ALWAYS || (function == D3DCMP_GREATEREQUAL && reference == 0) ||
         (function == D3DCMP_LESSEQUAL && reference == 255);
}

// The keyed state in front of the vertex shader's body: constants for a program made for
// one state, uniforms for the general one.
std::string VertexDeclarations(const ProgramKey* key) {
  // The version directive must open the source, so each prefix carries it. The constants keep the
  // uniform names, so the body is unchanged; in a variant glGetUniformLocation then finds no such
  // uniform and returns -1, and GL ignores uploads to location -1.
  if (key == nullptr)
    return "#version 330 core\n"
           "uniform bool uLighting;\nuniform bool uHasVertexColour;\nuniform bool uColorVertex;\n"
           "uniform bool uSpecularEnable;\nuniform bool uNormalizeNormals;\nuniform bool uLocalViewer;\n"
           "uniform ivec4 uMaterialSource;\nuniform int uLightCount;\n";
  const auto& m = key->materialSource;
  return "#version 330 core\n"
         "const bool uLighting = " + Bool(key->lighting) + ";\n"
         "const bool uHasVertexColour = " + Bool(key->vertexColour) + ";\n"
         "const bool uColorVertex = " + Bool(key->colorVertex) + ";\n"
         "const bool uSpecularEnable = " + Bool(key->specular) + ";\n"
         "const bool uNormalizeNormals = " + Bool(key->normalizeNormals) + ";\n"
         "const bool uLocalViewer = " + Bool(key->localViewer) + ";\n"
         "const ivec4 uMaterialSource = ivec4(" + std::to_string(m[0]) + ", " + std::to_string(m[1]) + ", " +
         std::to_string(m[2]) + ", " + std::to_string(m[3]) + ");\n"
         "const int uLightCount = " + std::to_string(key->lightCount) + ";\n";
}

// Same scheme for the fragment stage; uAddSpecular is taken from the same key field as the vertex
// stage's specular switch.
std::string FragmentDeclarations(const ProgramKey* key) {
  if (key == nullptr)
    return "#version 330 core\n"
           "uniform bool uTextureBound;\nuniform ivec3 uColorStage;\nuniform ivec3 uAlphaStage;\n"
           "uniform bool uAddSpecular;\nuniform bool uAlphaTest;\nuniform int uAlphaFunc;\n"
           "uniform bool uDiscardKeyed;\n";
  // Formats three stage values as a GLSL ivec3 literal, e.g. (4, 2, 1) becomes "ivec3(4, 2, 1)".
  auto ivec3 = [](DWORD a, DWORD b, DWORD c) {
    return "ivec3(" + std::to_string(a) + ", " + std::to_string(b) + ", " + std::to_string(c) + ")";
  };
  const StageOps& ops = key->ops;
  return "#version 330 core\n"
         "const bool uTextureBound = " + Bool(key->textureBound) + ";\n"
         "const ivec3 uColorStage = " + ivec3(ops.colorOp, ops.colorArg1, ops.colorArg2) + ";\n"
         "const ivec3 uAlphaStage = " + ivec3(ops.alphaOp, ops.alphaArg1, ops.alphaArg2) + ";\n"
         "const bool uAddSpecular = " + Bool(key->specular) + ";\n"
         "const bool uAlphaTest = " + Bool(key->alphaTest) + ";\n"
         "const int uAlphaFunc = " + std::to_string(key->alphaFunc) + ";\n"
         "const bool uDiscardKeyed = " + Bool(key->discardKeyed) + ";\n";
}

}  // namespace

// Gathers exactly the state that decides a branch in the shaders; two draws whose keys compare
// equal share one compiled variant.
ProgramKey ProgramKeyFor(const DeviceState& state, bool textureBound, bool vertexColour) {
  auto flag = [&](D3DRENDERSTATETYPE s) { return state.RenderState(s) != FALSE; };
  ProgramKey key;
  key.lighting = flag(D3DRS_LIGHTING);
  key.vertexColour = vertexColour;
  key.colorVertex = flag(D3DRS_COLORVERTEX);
  key.specular = flag(D3DRS_SPECULARENABLE);
  key.normalizeNormals = flag(D3DRS_NORMALIZENORMALS);
  key.localViewer = flag(D3DRS_LOCALVIEWER);
  key.materialSource = {state.RenderState(D3DRS_DIFFUSEMATERIALSOURCE), state.RenderState(D3DRS_SPECULARMATERIALSOURCE),
                        state.RenderState(D3DRS_AMBIENTMATERIALSOURCE), state.RenderState(D3DRS_EMISSIVEMATERIALSOURCE)};
  // Counts enabled records wherever they sit: lights 0 and 5 enabled give 2, matching SetLights,
  // which packs enabled lights into slots 0 and 1.
  for (const LightRecord& record : state.lights) key.lightCount += record.enabled ? 1 : 0;
  key.textureBound = textureBound;
  // The substitution for an untextured draw goes into the key, so textured and untextured uses of
  // the same stage state get different variants.
  key.ops = EffectiveStageOps(state, textureBound);
  // A test every alpha passes (the trees' "at least 0") is left out of the program: without
  // its discard the rasteriser can test and write depth before shading.
  key.alphaTest = flag(D3DRS_ALPHATESTENABLE) &&
                  !AlphaTestAlwaysPasses(state.RenderState(D3DRS_ALPHAFUNC), state.RenderState(D3DRS_ALPHAREF) & 0xFF);
  // With the test off the function is zeroed, so keys that differ only in an unused function stay
  // equal and reuse one program.
  key.alphaFunc = key.alphaTest ? state.RenderState(D3DRS_ALPHAFUNC) : 0;
  return key;
}

// Reads stage 0 only; later stages are never consulted here.
StageOps EffectiveStageOps(const DeviceState& state, bool textureBound) {
  const auto& stage = state.stageStates[0];
  StageOps ops{stage[D3DTSS_COLOROP], stage[D3DTSS_COLORARG1], stage[D3DTSS_COLORARG2],
               stage[D3DTSS_ALPHAOP], stage[D3DTSS_ALPHAARG1], stage[D3DTSS_ALPHAARG2]};
  // With no texture bound an operation that reads the texture reads the diffuse colour
  // instead: untextured meshes show their lit colour and its alpha.
  if (!textureBound) {
    // E.g. modulate (4) of texture (2) and current (1) with no texture becomes select-arg1 of
    // current, the diffuse colour; arg2 stays as it was but is no longer read.
    if (ReadsTexture(ops.colorOp, ops.colorArg1, ops.colorArg2)) {
      ops.colorOp = kTopSelectArg1;
      ops.colorArg1 = kTaCurrent;
    }
    // Alpha is substituted on its own test, so a colour operation that ignores the texture is left
    // alone even when the alpha operation is replaced.
    if (ReadsTexture(ops.alphaOp, ops.alphaArg1, ops.alphaArg2)) {
      ops.alphaOp = kTopSelectArg1;
      ops.alphaArg1 = kTaCurrent;
    }
  }
  return ops;
}

// Links the prefixed sources and caches every uniform location; on a link failure it returns
// before touching program_ or any location. Locations of names a variant made constant come back
// -1.
Status FixedFunctionProgram::Create(const ProgramKey* key) {
  const std::string vertex = VertexDeclarations(key) + kVertexShader;
  const std::string fragment = FragmentDeclarations(key) + kFragmentShader;
  Result<GlProgram> linked = LinkGlProgram("fixed-function program", vertex.c_str(), fragment.c_str());
  if (!linked) return Status::Failure(linked.error);
  program_ = std::move(*linked.value);
  const GLuint p = program_.get();
  auto at = [p](const char* name) { return glGetUniformLocation(p, name); };
  world_ = at("uWorld");
  viewProjection_ = at("uViewProjection");
  eye_ = at("uEye");
  viewerDirection_ = at("uViewerDirection");
  pixelOffset_ = at("uPixelOffset");
  lighting_ = at("uLighting");
  hasVertexColour_ = at("uHasVertexColour");
  colorVertex_ = at("uColorVertex");
  specularEnable_ = at("uSpecularEnable");
  normalizeNormals_ = at("uNormalizeNormals");
  localViewer_ = at("uLocalViewer");
  materialSource_ = at("uMaterialSource");
  globalAmbient_ = at("uGlobalAmbient");
  materialDiffuse_ = at("uMaterialDiffuse");
  materialSpecular_ = at("uMaterialSpecular");
  materialAmbient_ = at("uMaterialAmbient");
  materialEmissive_ = at("uMaterialEmissive");
  materialPower_ = at("uMaterialPower");
  lightCount_ = at("uLightCount");
  // Array members are looked up one by one by their full name, e.g. "uLights[3].range"; 48 bytes
  // hold the longest such name.
  for (DWORD i = 0; i < kMaxLights; ++i) {
    char name[48];
    auto field = [&](const char* member) {
      std::snprintf(name, sizeof name, "uLights[%u].%s", static_cast<unsigned>(i), member);
      return at(name);
    };
    lights_[i] = {field("type"),    field("position"), field("direction"), field("diffuse"),
                  field("specular"), field("ambient"), field("range"),     field("attenuation")};
  }
  texture_ = at("uTexture");
  textureBound_ = at("uTextureBound");
  colorStage_ = at("uColorStage");
  alphaStage_ = at("uAlphaStage");
  textureFactor_ = at("uTextureFactor");
  addSpecular_ = at("uAddSpecular");
  alphaTest_ = at("uAlphaTest");
  alphaFunc_ = at("uAlphaFunc");
  alphaRef_ = at("uAlphaRef");
  discardKeyed_ = at("uDiscardKeyed");

  // The sampler always reads texture unit 0; this is set once here, which needs the program bound,
  // and the binding is then cleared to 0 rather than restored.
  glUseProgram(p);
  glUniform1i(texture_, 0);
  glUseProgram(0);
  return Status::Ok();
}

// For a 640 x 480 target the offset is 2 x 0.4921875 / 640 ≈ 0.001538 in x and -0.002051 in y; y
// is negated because Direct3D's pixel rows run downward while GL's clip y runs up.
void FixedFunctionProgram::SetTarget(int width, int height, bool remapDepth) {
  // Half a pixel right and down moves Direct3D's sampling points onto GL's pixel centres.
  // A shade less than half keeps an edge on a pixel boundary from landing exactly on a
  // centre, where the two fill rules could disagree.
  constexpr float kHalfPixel = 0.5f * 63.0f / 64.0f;
  glUniform3f(pixelOffset_, 2.0f * kHalfPixel / static_cast<float>(width),
              -2.0f * kHalfPixel / static_cast<float>(height), remapDepth ? 1.0f : 0.0f);
}

void FixedFunctionProgram::SetTransforms(const DeviceState& state) {
  // Direct3D multiplies row vectors on the left, so view then projection gives the combined matrix
  // in that order; the shader applies world separately because lighting needs world-space
  // positions.
  const D3DMATRIX viewProjection = MultiplyMatrices(state.view, state.projection);
  glUniformMatrix4fv(world_, 1, GL_FALSE, &state.world.m[0][0]);
  glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, &viewProjection.m[0][0]);
  const D3DVECTOR eye = EyeOfView(state.view);
  glUniform3f(eye_, eye.x, eye.y, eye.z);
  // FIXME: a viewer at infinity is assumed to look down the view's -z axis (right-handed
  // view matrices); nothing here draws specular highlights that way.
  glUniform3f(viewerDirection_, state.view.m[0][2], state.view.m[1][2], state.view.m[2][2]);
}

// Enabled lights are written to consecutive slots from 0, so the shader can loop to uLightCount;
// slots past the count keep whatever they held before.
void FixedFunctionProgram::SetLights(const DeviceState& state) {
  GLint count = 0;
  for (const LightRecord& record : state.lights) {
    if (!record.enabled) continue;
    const D3DLIGHT8& light = record.light;
    const LightLocations& at = lights_[static_cast<std::size_t>(count)];
    // A spot light is lit as a point light. FIXME: no cone falloff.
    glUniform1i(at.type, light.Type == D3DLIGHT_DIRECTIONAL ? 3 : 1);
    glUniform3f(at.position, light.Position.x, light.Position.y, light.Position.z);
    glUniform3f(at.direction, light.Direction.x, light.Direction.y, light.Direction.z);
    glUniform3f(at.diffuse, light.Diffuse.r, light.Diffuse.g, light.Diffuse.b);
    glUniform3f(at.specular, light.Specular.r, light.Specular.g, light.Specular.b);
    glUniform3f(at.ambient, light.Ambient.r, light.Ambient.g, light.Ambient.b);
    glUniform1f(at.range, light.Range);
    glUniform3f(at.attenuation, light.Attenuation0, light.Attenuation1, light.Attenuation2);
    ++count;
  }
  glUniform1i(lightCount_, count);
}

// Power goes up as is; the shader treats a power of 0 or less as full highlight rather than
// raising to it.
void FixedFunctionProgram::SetMaterial(const D3DMATERIAL8& material) {
  UploadColour(materialDiffuse_, material.Diffuse);
  UploadColour(materialSpecular_, material.Specular);
  UploadColour(materialAmbient_, material.Ambient);
  UploadColour(materialEmissive_, material.Emissive);
  glUniform1f(materialPower_, material.Power);
}

// Uploads every uniform that a variant holds as a constant; for a variant those locations are -1
// and only the texture factor and alpha reference take effect. Stage operations go through
// EffectiveStageOps, so the general program gets the same substitution as the keys.
void FixedFunctionProgram::SetShading(const DeviceState& state, bool textureBound) {
  auto flag = [&](D3DRENDERSTATETYPE s) { return state.RenderState(s) != FALSE ? 1 : 0; };
  glUniform1i(lighting_, flag(D3DRS_LIGHTING));
  glUniform1i(colorVertex_, flag(D3DRS_COLORVERTEX));
  glUniform1i(specularEnable_, flag(D3DRS_SPECULARENABLE));
  // One render state drives both the vertex stage's specular term and the fragment stage's
  // specular add.
  glUniform1i(addSpecular_, flag(D3DRS_SPECULARENABLE));
  glUniform1i(normalizeNormals_, flag(D3DRS_NORMALIZENORMALS));
  glUniform1i(localViewer_, flag(D3DRS_LOCALVIEWER));
  glUniform4i(materialSource_, static_cast<GLint>(state.RenderState(D3DRS_DIFFUSEMATERIALSOURCE)),
              static_cast<GLint>(state.RenderState(D3DRS_SPECULARMATERIALSOURCE)),
              static_cast<GLint>(state.RenderState(D3DRS_AMBIENTMATERIALSOURCE)),
              static_cast<GLint>(state.RenderState(D3DRS_EMISSIVEMATERIALSOURCE)));
  UploadColour(globalAmbient_, static_cast<D3DCOLOR>(state.RenderState(D3DRS_AMBIENT)));
  UploadColour(textureFactor_, static_cast<D3DCOLOR>(state.renderStates[kRenderStateTextureFactor]));

  const StageOps ops = EffectiveStageOps(state, textureBound);
  glUniform1i(textureBound_, textureBound ? 1 : 0);
  glUniform3i(colorStage_, static_cast<GLint>(ops.colorOp), static_cast<GLint>(ops.colorArg1),
              static_cast<GLint>(ops.colorArg2));
  glUniform3i(alphaStage_, static_cast<GLint>(ops.alphaOp), static_cast<GLint>(ops.alphaArg1),
              static_cast<GLint>(ops.alphaArg2));

  glUniform1i(alphaTest_, flag(D3DRS_ALPHATESTENABLE));
  glUniform1i(alphaFunc_, static_cast<GLint>(state.RenderState(D3DRS_ALPHAFUNC)));
  // The reference is an 8-bit value in the low byte: 0x08000000 means 0.
  glUniform1i(alphaRef_, static_cast<GLint>(state.RenderState(D3DRS_ALPHAREF) & 0xFF));
}

// `uploaded_` starts at zero and the device's counters at 1, so a program's first use uploads
// every group. `textureBound` is only applied when the shading generation differs; a change in it
// alone uploads nothing.
void FixedFunctionProgram::BringUpToDate(const DeviceState& state, const UniformGenerations& current,
                                         const DrawTarget& target, bool textureBound) {
  // Each group is uploaded only when its counter differs from the one this program last saw;
  // afterwards all counters are copied at once.
  if (uploaded_.target != current.target) SetTarget(target.width, target.height, target.remapDepth);
  if (uploaded_.transforms != current.transforms) SetTransforms(state);
  if (uploaded_.lights != current.lights) SetLights(state);
  if (uploaded_.material != current.material) SetMaterial(state.material);
  if (uploaded_.shading != current.shading) SetShading(state, textureBound);
  uploaded_ = current;
}

// Returns the program to bind for this draw, or null when it cannot be linked.
FixedFunctionProgram* FixedFunctionPrograms::For(const DeviceState& state, bool textureBound, bool vertexColour) {
  // With variants off the general program is made once and kept. A failed link resets it, so this
  // call returns null and the next call tries to make it again.
  if (!variants_) {
    if (!general_) {
      general_ = std::make_unique<FixedFunctionProgram>();
      if (!general_->Create(nullptr)) general_.reset();
    }
    return general_.get();
  }
  ProgramKey key = ProgramKeyFor(state, textureBound, vertexColour);
  // The keyed-texel discard only matters where a texture is sampled, so untextured draws keep
  // sharing keys whatever the switch says.
  key.discardKeyed = discardKeyed_ && textureBound;
  // Consecutive draws with an unchanged key skip the search; `last_` is set only after a
  // successful lookup or link.
  if (last_ != nullptr && key == lastKey_) return last_;
  // A linear search over every program made so far; they are kept for the life of the device and
  // never evicted.
  auto found = std::find_if(made_.begin(), made_.end(), [&](const Made& m) { return m.key == key; });
  if (found == made_.end()) {
    auto program = std::make_unique<FixedFunctionProgram>();
    // A failed variant is not remembered, so the same key is compiled again on the next draw that
    // needs it.
    if (!program->Create(&key)) return nullptr;  // the reason went to the diagnostics
    made_.push_back({key, std::move(program)});
    found = std::prev(made_.end());
  }
  lastKey_ = key;
  last_ = found->program.get();
  return last_;
}

// The last value is cached, starting at -1 so the first call always uploads; in a variant the
// location is -1 and the upload does nothing.
void FixedFunctionProgram::SetVertexHasColour(bool hasColour) {
  const int value = hasColour ? 1 : 0;
  if (value == uploadedVertexColour_) return;
  uploadedVertexColour_ = value;
  glUniform1i(hasVertexColour_, value);
}

// Skipped when the value is unchanged, and always when the uniform does not exist (location -1);
// in that case the cached value stays -1.
void FixedFunctionProgram::SetDiscardKeyed(bool discard) {
  const int value = discard ? 1 : 0;
  if (value == uploadedDiscardKeyed_ || discardKeyed_ < 0) return;  // a variant has it as a constant
  uploadedDiscardKeyed_ = value;
  glUniform1i(discardKeyed_, value);
}

}  // namespace d3d8
