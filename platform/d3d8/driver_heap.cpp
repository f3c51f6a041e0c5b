#include "platform/d3d8/driver_heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace d3d8 {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// The largest block the heap serves itself; larger ones get a mapping of their own. glibc's
// ceiling, and above the largest texture the demo makes (2048 x 2048 with its chain,
// 22.4 MB). Without it glibc maps every block over 128 KB afresh and unmaps it on free.
constexpr int kHeapBlocksUpTo = 32 << 20;
// What the heap grows by at once, ahead of the textures: the data pack's take 107 MB in
// the driver. Address space only, until it is used.
constexpr int kGrowth = 256 << 20;

std::uintptr_t RoundUp(std::uintptr_t value) { return (value + kHugePage - 1) & ~(kHugePage - 1); }
std::uintptr_t RoundDown(std::uintptr_t value) { return value & ~(kHugePage - 1); }

void Prepare() {
  mallopt(M_MMAP_THRESHOLD, kHeapBlocksUpTo);
  // Blocks freed at the top stay for the next ones instead of going back to the kernel.
  mallopt(M_TRIM_THRESHOLD, 2 * kGrowth);
  // One block too large for any free space in the heap makes it grow, by the pad beyond
  // the block; the new span is advised before anything but the block's header touches it.
  mallopt(M_TOP_PAD, kGrowth);
  void* block = std::malloc(kHeapBlocksUpTo - (1 << 20));
  mallopt(M_TOP_PAD, 128 << 10);  // glibc's default, for any later growth
  if (block == nullptr) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(block);
  const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
  // Only when the block came from the heap's own contiguous span (it may not, when
  // something else lies where the heap would grow).
  if (end > begin && RoundDown(end) > RoundUp(begin + 4096))
    madvise(reinterpret_cast<void*>(RoundUp(begin + 4096)), RoundDown(end) - RoundUp(begin + 4096), MADV_HUGEPAGE);
  std::free(block);
}

}  // namespace

void PrepareDriverHeap() {
  static std::once_flag once;
  std::call_once(once, Prepare);
}

}  // namespace d3d8
