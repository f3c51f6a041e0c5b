// Memory for a texture's texels between the decoder and the device: one block per texture,
// its whole mip chain in it. Big blocks are 2 MB aligned and asked for as transparent huge
// pages, so the first touch costs one fault per 2 MB instead of one per 4 KB; a block given
// back is kept for the next texture of a similar size instead of being returned to the
// kernel and faulted in again. Nothing is zero-filled: the decoder writes every byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace d3dx {

// Blocks given back are kept only while decodes that will want them are still to come: the
// read-ahead announces each texture it is going to decode and says when its decode is done.
// Once none is to come, kept blocks, and any given back later, go back to the kernel.
void ExpectTexelDecode();
void TexelDecodeDone();

class TexelBlock {
 public:
  TexelBlock() = default;
  // `bytes` of uninitialised memory; an empty block when the system has none.
  static TexelBlock Take(std::size_t bytes);

  TexelBlock(TexelBlock&& other) noexcept;
  TexelBlock& operator=(TexelBlock&& other) noexcept;
  TexelBlock(const TexelBlock&) = delete;
  TexelBlock& operator=(const TexelBlock&) = delete;
  ~TexelBlock();

  std::span<std::uint8_t> bytes() const { return {data_, size_}; }
  explicit operator bool() const { return data_ != nullptr; }

 private:
  TexelBlock(std::uint8_t* data, std::size_t size, std::size_t capacity)
      : data_(data), size_(size), capacity_(capacity) {}
  void GiveBack();

  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;  // what was mapped; 0 for a small block from the heap
};

}  // namespace d3dx
