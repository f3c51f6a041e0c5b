#include "platform/d3dx/texel_memory.h"

#include <sys/mman.h>

#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace d3dx {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Below this a block comes from the ordinary heap: a huge page would be mostly unused.
constexpr std::size_t kMappedFrom = std::size_t{1} << 20;
// What the pool keeps for the next texture: the blocks of the few textures that are
// decoded ahead of the upload, no more (2048 x 2048 with its chain is 22.4 MB).
constexpr std::size_t kPoolBytes = std::size_t{96} << 20;

std::size_t RoundUp(std::size_t value, std::size_t step) { return (value + step - 1) / step * step; }

// A mapping of `capacity` bytes (a multiple of 2 MB) that starts on a 2 MB boundary: more
// is mapped, and the ends beyond the aligned span are unmapped again.
std::uint8_t* MapAligned(std::size_t capacity) {
  const std::size_t mapped = capacity + kHugePage;
  void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  auto* begin = static_cast<std::uint8_t*>(raw);
  const auto address = reinterpret_cast<std::uintptr_t>(begin);
  auto* aligned = begin + (RoundUp(address, kHugePage) - address);
  if (aligned > begin) munmap(begin, static_cast<std::size_t>(aligned - begin));
  std::uint8_t* end = begin + mapped;
  if (end > aligned + capacity) munmap(aligned + capacity, static_cast<std::size_t>(end - (aligned + capacity)));
  // Advice only: without transparent huge pages the block is ordinary memory.
  madvise(aligned, capacity, MADV_HUGEPAGE);
  return aligned;
}

struct Kept {
  std::uint8_t* data;
  std::size_t capacity;
};

// Blocks given back, faulted in and ready for the next texture.
class Pool {
 public:
  // The smallest kept block that holds `capacity`; null when none does.
  std::uint8_t* Reuse(std::size_t capacity, std::size_t& reusedCapacity) {
    std::lock_guard lock(mutex_);
    auto best = kept_.end();
    for (auto it = kept_.begin(); it != kept_.end(); ++it)
      if (it->capacity >= capacity && (best == kept_.end() || it->capacity < best->capacity)) best = it;
    if (best == kept_.end()) return nullptr;
    std::uint8_t* data = best->data;
    reusedCapacity = best->capacity;
    keptBytes_ -= best->capacity;
    kept_.erase(best);
    return data;
  }

  void Keep(std::uint8_t* data, std::size_t capacity) {
    {
      std::lock_guard lock(mutex_);
      if (decodesToCome_ > 0 && keptBytes_ + capacity <= kPoolBytes) {
        kept_.push_back({data, capacity});
        keptBytes_ += capacity;
        return;
      }
    }
    munmap(data, capacity);
  }

  void Expect() {
    std::lock_guard lock(mutex_);
    ++decodesToCome_;
  }

  void Done() {
    std::vector<Kept> released;
    {
      std::lock_guard lock(mutex_);
      if (decodesToCome_ > 0 && --decodesToCome_ == 0) {
        released.swap(kept_);
        keptBytes_ = 0;
      }
    }
    for (const Kept& block : released) munmap(block.data, block.capacity);
  }

 private:
  std::mutex mutex_;
  std::vector<Kept> kept_;
  std::size_t keptBytes_ = 0;
  int decodesToCome_ = 0;
};

Pool& ThePool() {
  static Pool* pool = new Pool;  // never destroyed: blocks may be given back during exit
  return *pool;
}

}  // namespace

void ExpectTexelDecode() { ThePool().Expect(); }
void TexelDecodeDone() { ThePool().Done(); }

TexelBlock TexelBlock::Take(std::size_t bytes) {
  if (bytes < kMappedFrom) {
    auto* data = static_cast<std::uint8_t*>(std::malloc(bytes == 0 ? 1 : bytes));
    return data != nullptr ? TexelBlock(data, bytes, 0) : TexelBlock();
  }
  const std::size_t capacity = RoundUp(bytes, kHugePage);
  std::size_t reused = 0;
  if (std::uint8_t* data = ThePool().Reuse(capacity, reused)) return TexelBlock(data, bytes, reused);
  std::uint8_t* data = MapAligned(capacity);
  return data != nullptr ? TexelBlock(data, bytes, capacity) : TexelBlock();
}

TexelBlock::TexelBlock(TexelBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

TexelBlock& TexelBlock::operator=(TexelBlock&& other) noexcept {
  if (this != &other) {
    GiveBack();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

TexelBlock::~TexelBlock() { GiveBack(); }

void TexelBlock::GiveBack() {
  if (data_ == nullptr) return;
  if (capacity_ == 0) {
    std::free(data_);
  } else {
    ThePool().Keep(data_, capacity_);
  }
  data_ = nullptr;
  size_ = capacity_ = 0;
}

}  // namespace d3dx
