// The arena: nodes, pairs, strings and symbols are bump-allocated here
// and never freed one by one. Each thread bumps through chunks of its own;
// they live until the process ends, unless the thread gives all of them
// back at once (arena_release_thread), or reuses all of them at once
// (arena_reuse_thread), as the threads that compile one part of a program
// each do once the part is printed.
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
extern thread_local constinit ArenaState arena_state;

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

// Bytes handed out so far on this thread (for tests and benchmarks).
size_t arena_bytes_used();

// Clears every chunk this thread has mapped and keeps them for what it
// allocates next (as zeroed as fresh memory); nothing allocated before
// may be used afterwards.
void arena_reuse_thread();

// Unmaps every chunk this thread has mapped; its next allocation starts a
// new chunk. Nothing allocated before may be used afterwards.
void arena_release_thread();

}  // namespace tarnwick
