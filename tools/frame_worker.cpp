/*
 * One worker thread takes frames from a bounded deque, runs the job on each with the lock
 * released, and keeps the finished picture as a spare. Submit and the worker wait on one condition
 * variable for room, work, stopping or failure. Finish marks stopping, and the worker empties the
 * queue before it returns.
 */
#include "tools/frame_worker.h"

#include <utility>

namespace orchard {

// A depth of 0 becomes 1, or Submit could never find room; the thread starts from the last member,
// after the others are built.
FrameWorker::FrameWorker(Job job, std::size_t depth)
    : job_(std::move(job)), depth_(depth == 0 ? 1 : depth), thread_([this] { Work(); }) {}

FrameWorker::~FrameWorker() { Finish(); }

Status FrameWorker::Submit(std::int64_t frame, d3d8::Image picture) {
  std::unique_lock lock(mutex_);
  // Wakes on room in the queue or on a failure, whichever comes first.
  changed_.wait(lock, [this] { return queue_.size() < depth_ || !failure_.ok(); });
  if (!failure_.ok()) return failure_;
  queue_.push_back({frame, std::move(picture)});
  // Wakes the worker waiting for something in the queue.
  changed_.notify_all();
  return Status::Ok();
}

Status FrameWorker::Finish() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  // After the first join the thread is no longer joinable, so a second call (as the destructor
  // makes) returns the failure at once.
  if (thread_.joinable()) thread_.join();
  return failure_;
}

d3d8::Image FrameWorker::TakeSpare() {
  std::lock_guard lock(mutex_);
  if (spares_.empty()) return {};
  d3d8::Image spare = std::move(spares_.back());
  spares_.pop_back();
  return spare;
}

void FrameWorker::Work() {
  for (;;) {
    Pending next;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Stopping ends the loop only once the queue is empty; a failure ends it at once.
      if (queue_.empty() || !failure_.ok()) return;
      next = std::move(queue_.front());
      queue_.pop_front();
    }
    // Taking a frame frees a slot, so a Submit waiting for room may go on.
    changed_.notify_all();  // room for the renderer
    // The job runs outside the lock, so Submit can queue the next frame meanwhile.
    Status done = job_(next.frame, next.picture);
    if (done.ok()) {
      std::lock_guard lock(mutex_);
      // As many as can be in flight: the queue, the one being written, the one being read.
      if (spares_.size() < depth_ + 2) spares_.push_back(std::move(next.picture));
      continue;
    }
    std::lock_guard lock(mutex_);
    failure_ = std::move(done);
    // Frames still queued are dropped, and every waiting Submit wakes to return the failure.
    queue_.clear();
    changed_.notify_all();
    return;
  }
}

}  // namespace orchard
