/*
 * Runs mesh reads and texture decodes on a small pool of worker threads and keeps their futures in
 * maps keyed by resolved path, with the mip filter and colour key added to the key for textures.
 * ReadAhead schedules each key once. The Take functions remove the entry under the lock and then
 * wait outside it, so a second take of the same key finds nothing. Each scheduled texture
 * registers one expected decode with texel memory, which TexelDecodeDone balances when the job
 * ends.
 */
#include "platform/d3dx/read_ahead.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>
#include <utility>

#include "platform/d3dx/texel_memory.h"
#include "platform/d3dx/texture_levels.h"
#include "platform/win32/path.h"

namespace d3dx {

namespace {

using TextureKey = std::tuple<std::string, DWORD, D3DCOLOR>;

// A few threads that run jobs in the order given, and are joined when the process ends.
class Readers {
 public:
  // Runs at process exit. The workers drain every queued job before returning, because a worker
  // returns only when the queue is empty.
  ~Readers() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  void Add(std::function<void()> job) {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
      // Threads are added only as jobs arrive, up to min(4, hardware concurrency). The floor of 1
      // covers hardware_concurrency returning 0. On 8 cores the pool stops at 4.
      const unsigned wanted = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
      if (threads_.size() < wanted) threads_.emplace_back([this] { Work(); });
    }
    wake_.notify_one();
  }

  std::map<std::string, std::future<xfile::ReadResult>> meshes;
  std::map<TextureKey, std::future<Result<TextureLevels>>> textures;
  std::mutex results;  // guards the two maps, which only the caller's threads touch

 private:
  void Work() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        // The predicate covers spurious wakeups and a notify that came before the wait.
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping, and nothing left
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      // The job runs outside the lock, so other workers can take jobs meanwhile.
      job();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  bool stopping_ = false;
};

Readers& TheReaders() {
  static Readers readers;
  return readers;
}

// Runs `read` on a reader thread; its result through the returned future.
template <class T, class Read>
std::future<T> Schedule(Read read) {
  // Held by shared_ptr because std::function needs a copyable callable and packaged_task is
  // move-only.
  auto task = std::make_shared<std::packaged_task<T()>>(std::move(read));
  std::future<T> result = task->get_future();
  TheReaders().Add([task] { (*task)(); });
  return result;
}

}  // namespace

void ReadAhead(const std::vector<std::string>& meshFileNames, const std::vector<TextureReading>& textures) {
  Readers& readers = TheReaders();
  std::lock_guard lock(readers.results);
  for (const std::string& name : meshFileNames) {
    std::string path = win32::ResolveFileName(name);
    // A path already scheduled keeps its first request.
    if (readers.meshes.contains(path)) continue;
    readers.meshes.emplace(path, Schedule<xfile::ReadResult>([path] { return xfile::ReadMeshFile(path); }));
  }
  for (const TextureReading& texture : textures) {
    std::string path = win32::ResolveFileName(texture.fileName);
    TextureKey key{path, texture.mipFilter, texture.colorKey};
    if (readers.textures.contains(key)) continue;
    // Counted here, before the job is queued, so the job's TexelDecodeDone can never come before
    // its Expect.
    ExpectTexelDecode();
    readers.textures.emplace(std::move(key), Schedule<Result<TextureLevels>>([path, texture] {
                               Result<TextureLevels> made = MakeTextureLevels(path, texture.mipFilter, texture.colorKey);
                               TexelDecodeDone();
                               return made;
                             }));
  }
}

std::optional<xfile::ReadResult> TakeMeshReadAhead(const std::string& path) {
  Readers& readers = TheReaders();
  std::future<xfile::ReadResult> pending;
  {
    std::lock_guard lock(readers.results);
    const auto found = readers.meshes.find(path);
    if (found == readers.meshes.end()) return std::nullopt;
    pending = std::move(found->second);
    readers.meshes.erase(found);
  }
  // The wait happens outside the lock, so a slow read does not block ReadAhead or other takes.
  return pending.get();
}

std::optional<Result<TextureLevels>> TakeTextureReadAhead(const std::string& path, DWORD mipFilter,
                                                              D3DCOLOR colorKey) {
  Readers& readers = TheReaders();
  std::future<Result<TextureLevels>> pending;
  {
    std::lock_guard lock(readers.results);
    // The mip filter and colour key must match exactly, or this returns nullopt and the loader
    // reads the file itself.
    const auto found = readers.textures.find(TextureKey{path, mipFilter, colorKey});
    if (found == readers.textures.end()) return std::nullopt;
    pending = std::move(found->second);
    readers.textures.erase(found);
  }
  return pending.get();
}

}  // namespace d3dx
