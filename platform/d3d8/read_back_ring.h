// Reading pictures back without stalling the renderer: each read goes into one of a ring
// of pixel buffers and is only copied out a frame later, so that the copy of frame k
// overlaps the drawing of frame k+1 (on a GPU the transfer runs beside the CPU; on a
// software rasteriser the read runs on its threads while the next frame is submitted).
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "platform/d3d8/gl_objects.h"
#include "platform/d3d8/image.h"

namespace d3d8 {

class ReadBackRing {
 public:
  ReadBackRing() = default;
  ~ReadBackRing();
  ReadBackRing(const ReadBackRing&) = delete;
  ReadBackRing& operator=(const ReadBackRing&) = delete;

  // Starts reading width x height pixels of the bound read framebuffer. Returns false when
  // every buffer of the ring already holds a picture not yet taken.
  bool Queue(int width, int height);
  // The oldest queued picture, top row first, alpha 255 (the back buffer has none); waits
  // for it when it is not there yet. `image` keeps its storage when it is large enough.
  // False when nothing is queued or the buffer cannot be mapped.
  bool TakeOldest(Image& image);
  std::size_t queued() const { return queued_.size(); }
  static constexpr std::size_t kBuffers = 2;

 private:
  struct Slot {
    GlBuffer buffer;
    std::size_t bytes = 0;
  };
  struct Read {
    std::size_t slot;
    int width, height;
    GLsync done;
  };
  Slot slots_[kBuffers];
  std::size_t next_ = 0;
  std::deque<Read> queued_;
};

}  // namespace d3d8
