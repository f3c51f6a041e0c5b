// The software renderer keeps every texture in memory it takes from the C heap and zeroes
// when the texture is made: at start-up that is over 100 MB touched for the first time, one
// page fault per 4 KB. Prepared once before the first texture, the heap serves those blocks
// from memory advised as transparent huge pages, one fault per 2 MB.
#pragma once

namespace d3d8 {

// Once per process, on the thread that makes the device's objects (its heap is the one the
// driver's blocks come from). Advice only: where the system offers no huge pages, nothing
// changes but where big blocks come from.
void PrepareDriverHeap();

}  // namespace d3d8
