#include "core/arena.h"

#include <sys/mman.h>

#include <cstring>
#include <new>

namespace tarnwick {

thread_local constinit ArenaState arena_state;

namespace {
// Chunks grow from 1 MiB to 64 MiB, so a large input takes few mappings.
//
// They are left to the kernel's ordinary 4 KiB pages on purpose. Huge pages
// (MADV_HUGEPAGE) fill fast only from memory the process's predecessors
// have just freed; on a virtual machine whose host takes free memory back,
// a huge page from that memory costs far more to fill than 512 small ones,
// and the first compile after a pause always meets such memory. A 20 MB
// input spent 13 s in the kernel with huge pages against 5 s without.
constexpr size_t kFirstChunk = size_t{1} << 20;
constexpr size_t kMaxChunk = size_t{64} << 20;
thread_local size_t next_chunk = kFirstChunk;
thread_local size_t used_before_current = 0;
thread_local char* chunk_start = nullptr;

// The chunks of this thread, linked through their first words, so that
// they can all be given back: those in use, the newest first, and those
// kept for reuse, the biggest first. Past the bytes handed out (`used`,
// set when the chunk is left) a chunk holds zeros.
struct ChunkHead {
  ChunkHead* prev;
  size_t size;
  size_t used;
};
thread_local ChunkHead* last_chunk = nullptr;
thread_local ChunkHead* spare_chunks = nullptr;

// Maps a chunk of at least `need` bytes, `want` if it can. Under a memory
// limit a big mapping may fail where a smaller one still fits: halve down
// to `need` before giving up with bad_alloc (the driver reports it).
char* map_chunk(size_t want, size_t need, size_t* got) {
  for (size_t size = want;; size /= 2) {
    if (size < need) size = need;
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p != MAP_FAILED) {
      *got = size;
      return static_cast<char*>(p);
    }
    if (size == need) throw std::bad_alloc();
  }
}
}  // namespace

void* arena_alloc_slow(size_t bytes) {
  const size_t head = sizeof(ChunkHead);
  if (last_chunk != nullptr) last_chunk->used = static_cast<size_t>(arena_state.cur - chunk_start);
  ChunkHead* c;
  if (spare_chunks != nullptr && spare_chunks->size - head >= bytes) {
    c = spare_chunks;
    spare_chunks = c->prev;
  } else {
    size_t want = next_chunk;
    while (want < bytes + head) want *= 2;
    size_t size = 0;
    char* mapped = map_chunk(want, bytes + head, &size);
    // After a fallback, stay at the size that fitted.
    if (size < want) next_chunk = size < kFirstChunk ? kFirstChunk : size;
    else if (next_chunk < kMaxChunk) next_chunk *= 2;
    c = new (mapped) ChunkHead{nullptr, size, 0};
  }
  c->prev = last_chunk;
  c->used = 0;
  last_chunk = c;
  char* chunk = reinterpret_cast<char*>(c) + head;
  if (chunk_start != nullptr) used_before_current += static_cast<size_t>(arena_state.cur - chunk_start);
  chunk_start = chunk;
  arena_state.cur = chunk + bytes;
  arena_state.end = chunk + (c->size - head);
  return chunk;
}

void arena_reuse_thread() {
  if (last_chunk != nullptr) last_chunk->used = static_cast<size_t>(arena_state.cur - chunk_start);
  // The newest chunks are the biggest: they go in front.
  ChunkHead* spare = spare_chunks;
  ChunkHead* in_use = nullptr;
  for (ChunkHead* c = last_chunk; c != nullptr;) {
    ChunkHead* prev = c->prev;
    std::memset(reinterpret_cast<char*>(c) + sizeof(ChunkHead), 0, c->used);
    c->used = 0;
    c->prev = in_use;
    in_use = c;
    c = prev;
  }
  // in_use is now oldest first: push each in front of the spares, so the
  // newest ends up first.
  for (ChunkHead* c = in_use; c != nullptr;) {
    ChunkHead* next = c->prev;
    c->prev = spare;
    spare = c;
    c = next;
  }
  spare_chunks = spare;
  last_chunk = nullptr;
  arena_state = ArenaState{};
  used_before_current = 0;
  chunk_start = nullptr;
}

void arena_release_thread() {
  arena_reuse_thread();
  while (spare_chunks != nullptr) {
    ChunkHead* c = spare_chunks;
    spare_chunks = c->prev;
    munmap(c, c->size);
  }
  next_chunk = kFirstChunk;
}

size_t arena_bytes_used() {
  size_t cur = chunk_start ? static_cast<size_t>(arena_state.cur - chunk_start) : 0;
  return used_before_current + cur;
}

}  // namespace tarnwick
