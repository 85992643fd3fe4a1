#include "core/arena.h"

#include <cstdlib>

#include "core/error.h"

namespace tarnwick {

ArenaState arena_state;

namespace {
constexpr size_t kChunk = size_t{1} << 20;
size_t used_before_current = 0;
char* chunk_start = nullptr;
}  // namespace

void* arena_alloc_slow(size_t bytes) {
  if (chunk_start != nullptr) used_before_current += static_cast<size_t>(arena_state.cur - chunk_start);
  size_t size = bytes > kChunk / 4 ? bytes : kChunk;
  char* chunk = static_cast<char*>(std::malloc(size));
  if (chunk == nullptr) throw std::bad_alloc();
  chunk_start = chunk;
  arena_state.cur = chunk + bytes;
  arena_state.end = chunk + size;
  if (size != kChunk) {
    // An oversized block gets its own chunk; the next request starts afresh.
    used_before_current += bytes;
    chunk_start = nullptr;
    arena_state.cur = arena_state.end = nullptr;
  }
  return chunk;
}

size_t arena_bytes_used() {
  size_t cur = chunk_start ? static_cast<size_t>(arena_state.cur - chunk_start) : 0;
  return used_before_current + cur;
}

}  // namespace tarnwick
