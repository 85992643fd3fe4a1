// The arena: nodes, pairs, strings and symbols are bump-allocated here
// and never freed one by one; the storage lives until the process ends.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace tarnwick {

void* arena_alloc_slow(size_t bytes);

struct ArenaState {
  char* cur = nullptr;
  char* end = nullptr;
};
extern ArenaState arena_state;

inline void* arena_alloc(size_t bytes) {
  bytes = (bytes + 7) & ~size_t{7};
  ArenaState& a = arena_state;
  if (static_cast<size_t>(a.end - a.cur) < bytes) return arena_alloc_slow(bytes);
  void* p = a.cur;
  a.cur += bytes;
  return p;
}

template <class T, class... A>
T* arena_new(A&&... args) {
  return new (arena_alloc(sizeof(T))) T(std::forward<A>(args)...);
}

// Bytes handed out so far (for tests and benchmarks).
size_t arena_bytes_used();

}  // namespace tarnwick
