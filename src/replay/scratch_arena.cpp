/*
 * Hands out memory by moving an offset through one block and learns from each round how large that
 * block must be. allocate counts a request whether the arena or the heap serves it, so the next
 * reset can fit the whole round. reset invalidates earlier arena pointers and must run between
 * rounds.
 */
#include "replay/scratch_arena.h"

#include <cstdlib>
#include <new>

namespace vantor {

ScratchArena::~ScratchArena() { std::free(arena_); }

bool ScratchArena::owns(const void* p) const {
  auto b = static_cast<const uint8_t*>(p);
  return arena_ && b >= arena_ && b < arena_ + capacity_;
}

void ScratchArena::reset() {
  if (capacity_ < requested_) {
    std::free(arena_);
    arena_ = static_cast<uint8_t*>(std::malloc(requested_));
    ++heapAllocations_;
    // After a failed malloc the capacity is zero and allocate turns to the heap.
    capacity_ = arena_ ? requested_ : 0;
  }
  requested_ = 0;
  used_ = 0;
}

void* ScratchArena::allocate(size_t n) {
  // Keep every hand-out aligned for any type zlib stores.
  size_t rounded = (n + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
  requested_ += rounded;
  if (arena_ && capacity_ - used_ >= rounded) {
    void* p = arena_ + used_;
    used_ += rounded;
    return p;
  }
  ++heapAllocations_;
  return std::malloc(n);
}

void ScratchArena::free(void* p) {
  // Arena pieces are reclaimed together by reset, not one by one.
  if (!p || owns(p)) return;
  std::free(p);
}

void* ScratchArena::ZlibAlloc(void* opaque, unsigned items, unsigned size) {
  size_t n = static_cast<size_t>(items) * size;
  return static_cast<ScratchArena*>(opaque)->allocate(n);
}

void ScratchArena::ZlibFree(void* opaque, void* address) { static_cast<ScratchArena*>(opaque)->free(address); }

}  // namespace vantor
