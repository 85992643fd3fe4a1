// The big stack: the page beneath it is mapped without access, so an
// overflow faults instead of writing into whatever lies below; what a deep
// call touched is given back once it has returned.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/arena.h"
#include "core/stack.h"

namespace tarnwick {
namespace {

// The permissions of the mapping that holds `p` ("rw-p", "---p"), or "".
std::string mapping_of(const void* p) {
  auto at = reinterpret_cast<uintptr_t>(p);
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    std::istringstream s(line);
    std::string range, perms;
    s >> range >> perms;
    uintptr_t lo = std::stoull(range.substr(0, range.find('-')), nullptr, 16);
    uintptr_t hi = std::stoull(range.substr(range.find('-') + 1), nullptr, 16);
    if (lo <= at && at < hi) return perms;
  }
  return "";
}

TEST(BigStack, LowestPageIsAGuard) {
  for (size_t bytes : {kBigStackBytes, size_t{8} << 20}) {
    std::string below, low;
    run_on_big_stack(
        [&] {
          below = mapping_of(thread_stack().low - 1);
          low = mapping_of(thread_stack().low);
        },
        bytes);
    EXPECT_EQ(below, "---p") << bytes;
    EXPECT_EQ(low, "rw-p") << bytes;
  }
}

// Threads that compile parts at once: each on a big stack of its own,
// with its guard page, its own guard limit and its own arena, which it
// can give back whole.
TEST(BigStack, SeveralAtOnce) {
  constexpr size_t kThreads = 4;
  std::string below[kThreads];
  char* low[kThreads];
  bool arena_ok[kThreads];
  ASSERT_TRUE(run_on_big_stacks(
      kThreads,
      [&](size_t i) {
        below[i] = mapping_of(thread_stack().low - 1);
        low[i] = thread_stack().low;
        char* p = static_cast<char*>(arena_alloc(3 << 20));
        p[0] = p[(3 << 20) - 1] = 1;
        arena_ok[i] = arena_bytes_used() == size_t{3} << 20;
        arena_release_thread();
        arena_ok[i] = arena_ok[i] && arena_bytes_used() == 0;
        static_cast<char*>(arena_alloc(64))[0] = 1;
        arena_release_thread();
      },
      size_t{64} << 20));
  for (size_t i = 0; i < kThreads; ++i) {
    EXPECT_EQ(below[i], "---p") << i;
    EXPECT_TRUE(arena_ok[i]) << i;
    for (size_t j = 0; j < i; ++j) EXPECT_NE(low[i], low[j]);
  }
}

// Touches `depth` frames of 64 KiB each beneath the caller.
[[gnu::noinline]] int touch_deep(int depth) {
  volatile char block[64 << 10];
  for (size_t i = 0; i < sizeof block; i += 4096) block[i] = 1;
  return depth == 0 ? block[0] : touch_deep(depth - 1) + block[0];
}

// The resident pages of [lo, hi), both page-aligned.
size_t resident_pages(uintptr_t lo, uintptr_t hi) {
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> in((hi - lo) / page);
  if (mincore(reinterpret_cast<void*>(lo), hi - lo, in.data()) != 0) return SIZE_MAX;
  size_t n = 0;
  for (unsigned char b : in) n += b & 1;
  return n;
}

TEST(BigStack, ReleasesWhatLiesWellBelowTheCaller) {
  size_t deep_before = 0, deep_after = 0, near_after = 0;
  run_on_big_stack([&] {
    touch_deep(1024);  // 64 MiB
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) & ~(page - 1);
    // What the release leaves resident beneath here, then what it gives back.
    const uintptr_t near_lo = here - kStackKeptBelow + page;
    const uintptr_t deep_lo = here - (size_t{48} << 20), deep_hi = here - kStackKeptBelow - page;
    deep_before = resident_pages(deep_lo, deep_hi);
    release_unused_stack();
    deep_after = resident_pages(deep_lo, deep_hi);
    near_after = resident_pages(near_lo, here);
    touch_deep(16);  // the released pages serve again
  });
  EXPECT_GT(deep_before, 0u);
  EXPECT_EQ(deep_after, 0u);
  EXPECT_GT(near_after, 0u);
}

}  // namespace
}  // namespace tarnwick
