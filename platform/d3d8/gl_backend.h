// Everything of a device that lives in GL: the context, the state cache, the back buffer,
// the fixed-function program, the stage-0 sampler and the text renderer.
#pragma once

#include <memory>

#include "platform/d3d8/back_buffer.h"
#include "platform/d3d8/ffp_program.h"
#include "platform/d3d8/gl_context.h"
#include "platform/d3d8/gl_device.h"
#include "platform/d3d8/gl_objects.h"
#include "platform/d3d8/gl_state_cache.h"
#include "platform/d3d8/gl_text.h"
#include "platform/d3d8/read_back_ring.h"

namespace d3d8 {

struct GlBackend {
  // Declared first so that it goes last: every object below needs it.
  std::unique_ptr<GlContext> context;
  GlStateCache cache;
  BackBuffer backBuffer;
  int requestedSamples = 0;      // as asked at CreateDevice, for a back buffer made again
  FixedFunctionPrograms programs;
  UniformGenerations generations;      // what the programs' uniforms must have caught up with
  DrawTarget target;                    // the back buffer's size, for the pixel-centre offset
  FixedFunctionProgram* current = nullptr;  // the program of the last draw
  bool currentVertexColour = false;          // and the vertex colours it was chosen for
  GlSampler stageZeroSampler;
  GlTextRenderer text;
  ReadBackRing readBacks;        // capture's pipelined reads of the back buffer

  bool clipControl = false;      // Direct3D's 0..w depth range set through glClipControl
  float maxAnisotropy = 0.0f;    // 0: no anisotropic filtering
};

}  // namespace d3d8
