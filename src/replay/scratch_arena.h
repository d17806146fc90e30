#pragma once
// A self-sizing bump allocator for the inflater. zlib asks for the same few blocks (its state and
// window) for every replay block; after the first round the arena holds exactly the peak need and
// serves every later round without touching the heap.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace vantor {

class ScratchArena {
 public:
  ScratchArena() = default;
  ScratchArena(const ScratchArena&) = delete;
  ScratchArena& operator=(const ScratchArena&) = delete;
  ~ScratchArena();

  // Starts a round: when the previous round asked for more than the arena holds, the arena is
  // replaced by one of exactly that size. Both counters return to zero.
  void reset();
  // n bytes from the arena when it has room, otherwise from the heap. Never returns null unless
  // the heap itself is exhausted.
  void* allocate(size_t n);
  // Pointers inside the arena are ignored; any other pointer goes back to the heap.
  void free(void* p);

  size_t requested() const { return requested_; }
  size_t used() const { return used_; }
  size_t capacity() const { return capacity_; }
  // Blocks that came from the heap because the arena had no room (all rounds so far).
  uint64_t heapAllocations() const { return heapAllocations_; }

  // zlib's allocation callbacks; `opaque` is the arena.
  static void* ZlibAlloc(void* opaque, unsigned items, unsigned size);
  static void ZlibFree(void* opaque, void* address);

 private:
  bool owns(const void* p) const;

  size_t requested_ = 0;  // bytes asked for in the current round
  size_t used_ = 0;       // bytes handed out from the arena
  uint8_t* arena_ = nullptr;
  size_t capacity_ = 0;
  uint64_t heapAllocations_ = 0;
};

}  // namespace vantor
