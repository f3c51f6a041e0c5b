/*
 * Reads the bound read framebuffer into pixel-pack buffers without waiting, and hands pictures out
 * oldest first. Queue picks the next slot round-robin, starts the read into it and fences it;
 * TakeOldest waits on that fence, maps the slot and copies the rows out flipped. At most kBuffers
 * reads are outstanding, so no slot is overwritten before it has been taken.
 */
#include "platform/d3d8/read_back_ring.h"

#include <cstring>

namespace d3d8 {

ReadBackRing::~ReadBackRing() {
  if (ProcessIsExiting()) return;
  // Outstanding fences are deleted only while the process is not exiting.
  for (const Read& read : queued_) glDeleteSync(read.done);
}

bool ReadBackRing::Queue(int width, int height) {
  // A full ring or an empty size queues nothing.
  if (queued_.size() == kBuffers || width < 1 || height < 1) return false;
  Slot& slot = slots_[next_];
  const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  if (!slot.buffer) slot.buffer = MakeGlBuffer();
  glBindBuffer(GL_PIXEL_PACK_BUFFER, slot.buffer.get());
  // Storage is reallocated only when the size changes: 640x480 keeps 1228800 bytes frame after
  // frame.
  if (slot.bytes != bytes) {
    glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_READ);
    slot.bytes = bytes;
  }
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // With a pack buffer bound the null pointer is offset 0 into it, so the call returns without
  // waiting for the pixels.
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  queued_.push_back({next_, width, height, glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)});
  // With two buffers, slots alternate 0, 1, 0.
  next_ = (next_ + 1) % kBuffers;
  return true;
}

bool ReadBackRing::TakeOldest(Image& image) {
  if (queued_.empty()) return false;
  const Read read = queued_.front();
  queued_.pop_front();
  // Blocks without timeout; the flush bit makes sure the fence has been submitted to the GPU.
  glClientWaitSync(read.done, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
  glDeleteSync(read.done);
  const Slot& slot = slots_[read.slot];
  glBindBuffer(GL_PIXEL_PACK_BUFFER, slot.buffer.get());
  const auto* pixels =
      static_cast<const unsigned char*>(glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(slot.bytes),
                                                         GL_MAP_READ_BIT));
  // The read was already dequeued and its fence deleted, so on a mapping failure that picture is
  // lost.
  if (pixels == nullptr) {
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return false;
  }
  image.width = read.width;
  image.height = read.height;
  image.rgba.resize(slot.bytes);
  // GL's rows run bottom to top: copying them out in reverse is the flip.
  const auto rowBytes = static_cast<std::size_t>(read.width) * 4;
  for (int row = 0; row < read.height; ++row) {
    unsigned char* to = image.rgba.data() + static_cast<std::size_t>(row) * rowBytes;
    std::memcpy(to, pixels + static_cast<std::size_t>(read.height - 1 - row) * rowBytes, rowBytes);
    // Every alpha byte is forced to 255.
    for (std::size_t i = 3; i < rowBytes; i += 4) to[i] = 255;
  }
  glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  return true;
}

}  // namespace d3d8
