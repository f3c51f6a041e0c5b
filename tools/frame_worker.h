// The second half of a capture's frame on a thread of its own: the picture is handed over
// and the next frame renders while this one is filtered, converted and written. At most
// `depth` frames wait; a slower writer holds the renderer back rather than filling memory.
// The first failure stops the work and is given back by the next Submit or by Finish.
// Finished pictures come back as spares to be filled again: a fresh picture would be fresh
// memory, faulted in page by page on every frame.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/d3d8/image.h"
#include "platform/diagnostics/result.h"

namespace orchard {

class FrameWorker {
 public:
  using Job = std::function<Status(std::int64_t frame, const d3d8::Image& picture)>;

  FrameWorker(Job job, std::size_t depth = 2);
  ~FrameWorker();  // finishes the frames handed over
  FrameWorker(const FrameWorker&) = delete;
  FrameWorker& operator=(const FrameWorker&) = delete;

  // Waits while `depth` frames are queued. A failure of an earlier frame comes back here.
  Status Submit(std::int64_t frame, d3d8::Image picture);
  // Every frame handed over done (or the first failure).
  Status Finish();
  // A picture whose frame is done, its storage kept; an empty one when none is free.
  d3d8::Image TakeSpare();

 private:
  struct Pending {
    std::int64_t frame;
    d3d8::Image picture;
  };
  void Work();

  Job job_;
  std::size_t depth_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Pending> queue_;
  std::vector<d3d8::Image> spares_;
  bool busy_ = false;      // the worker holds a frame
  bool stopping_ = false;  // no more frames will come
  Status failure_;
  std::thread thread_;     // last: it starts when everything else is ready
};

}  // namespace orchard
