#include "core/arena.h"

#include <sys/mman.h>

#include <new>

namespace tarnwick {

ArenaState arena_state;

namespace {
// Chunks grow from 1 MiB to 64 MiB, so a large input takes few mappings;
// they are asked to be backed by huge pages, which saves most of the page
// faults of filling them.
constexpr size_t kFirstChunk = size_t{1} << 20;
constexpr size_t kMaxChunk = size_t{64} << 20;
size_t next_chunk = kFirstChunk;
size_t used_before_current = 0;
char* chunk_start = nullptr;

char* map_chunk(size_t size) {
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  if (size >= (size_t{4} << 20)) madvise(p, size, MADV_HUGEPAGE);
#endif
  return static_cast<char*>(p);
}
}  // namespace

void* arena_alloc_slow(size_t bytes) {
  if (chunk_start != nullptr) used_before_current += static_cast<size_t>(arena_state.cur - chunk_start);
  size_t size = next_chunk;
  if (next_chunk < kMaxChunk) next_chunk *= 2;
  while (size < bytes) size *= 2;
  char* chunk = map_chunk(size);
  chunk_start = chunk;
  arena_state.cur = chunk + bytes;
  arena_state.end = chunk + size;
  return chunk;
}

size_t arena_bytes_used() {
  size_t cur = chunk_start ? static_cast<size_t>(arena_state.cur - chunk_start) : 0;
  return used_before_current + cur;
}

}  // namespace tarnwick
