/*
 * Builds an off-screen render target from renderbuffers attached to a draw framebuffer, plus a
 * second single-sample framebuffer when multisampling is asked for. Create must succeed before
 * DrawFramebuffer or Resolve are used. Create checks the driver's limits, makes colour and
 * optional depth storage, and checks that the framebuffer is complete. It then reads back the
 * sample count the driver really gave and builds the resolve target. Resolve changes bindings,
 * scissor and colour mask through GlStateCache, so the cache's record stays in step with GL.
 */
#include "platform/d3d8/back_buffer.h"

namespace d3d8 {

namespace {

// samples 0 or below selects single-sample storage; the renderbuffer binding is reset to 0
// afterwards, so later code does not find it still bound.
GlRenderbuffer MakeStorage(GLenum format, int width, int height, int samples) {
  GlRenderbuffer buffer = MakeGlRenderbuffer();
  glBindRenderbuffer(GL_RENDERBUFFER, buffer.get());
  if (samples > 0)
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
  else
    glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  return buffer;
}

// Leaves GL_FRAMEBUFFER bound to 0 whatever the result.
bool Complete(GLuint framebuffer) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return complete;
}

}  // namespace

Status BackBuffer::Create(int width, int height, int samples, bool depth) {
  GLint maxSize = 0, maxSamples = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // Runs before any GL object is made, so a size of 0 or one above GL_MAX_RENDERBUFFER_SIZE fails
  // with nothing built.
  if (width < 1 || height < 1 || width > maxSize || height > maxSize)
    return Status::Failure("the back buffer size is beyond what the driver offers");
  if (samples > maxSamples)
    return Status::Failure("the driver offers no multisampling of that count");
  width_ = width;
  height_ = height;

  colour_ = MakeStorage(GL_RGBA8, width, height, samples);
  // Without depth, depth_ stays empty, and hasDepth reports false.
  if (depth) depth_ = MakeStorage(GL_DEPTH_COMPONENT16, width, height, samples);
  draw_ = MakeGlFramebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, draw_.get());
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_.get());
  if (depth) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_.get());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!Complete(draw_.get()))
    return Status::Failure("the driver cannot render into the back buffer format");
  // The driver may round the sample count up, so samples_ is read from the colour renderbuffer;
  // single-sample buffers report 0.
  samples_ = 0;
  if (samples > 0) {
    glBindRenderbuffer(GL_RENDERBUFFER, colour_.get());
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &samples_);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    resolvedColour_ = MakeStorage(GL_RGBA8, width, height, 0);
    resolved_ = MakeGlFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, resolved_.get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolvedColour_.get());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!Complete(resolved_.get()))
    return Status::Failure("the driver cannot resolve the multisampled back buffer");
  }
  return Status::Ok();
}

GLuint BackBuffer::Resolve(GlStateCache& cache) {
  // An empty resolved_ means single-sampled: the draw framebuffer already holds a single-sample
  // image, and no blit is needed.
  if (!resolved_) return draw_.get();
  cache.BindReadFramebuffer(draw_.get());
  cache.BindDrawFramebuffer(resolved_.get());
  // Scissor and colour mask are set through the cache so that the copy covers and writes the whole
  // image, whatever the demo left in force.
  cache.Enable(GL_SCISSOR_TEST, false);
  cache.ColorMask(true, true, true, true);
  // Same rectangle on both sides and nearest filtering: a plain resolve with no scaling. The read
  // and draw bindings are left on draw_ and resolved_.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  return resolved_.get();
}

}  // namespace d3d8
