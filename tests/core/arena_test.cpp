// The arena under a limit on the address space: once its chunks have grown
// to their largest, a big mapping that no longer fits must give way to a
// smaller one, and when nothing fits the allocation fails with bad_alloc
// (which the driver reports) instead of crashing.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <cstring>
#include <thread>

#include "core/arena.h"

namespace tarnwick {
namespace {

#if defined(__SANITIZE_ADDRESS__)
#define TARNWICK_NO_AS_LIMIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARNWICK_NO_AS_LIMIT 1
#endif
#endif

#ifndef TARNWICK_NO_AS_LIMIT
constexpr size_t kMiB = size_t{1} << 20;

size_t address_space_bytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
  return 0;
}

// Runs in the forked child: the exit status says how far it got.
[[noreturn]] void fill_under_limit() {
  // Grow the chunks to their largest size first.
  for (size_t i = 0; i < 160; ++i) arena_alloc(kMiB);
  rlimit lim{address_space_bytes() + 40 * kMiB, RLIM_INFINITY};
  if (setrlimit(RLIMIT_AS, &lim) != 0) std::_Exit(10);
  size_t before = arena_bytes_used();
  try {
    for (size_t i = 0; i < 32 * 1024; ++i) static_cast<char*>(arena_alloc(1024))[0] = 1;
  } catch (const std::bad_alloc&) {
    std::_Exit(11);  // gave up although 32 MiB still fitted
  }
  if (arena_bytes_used() - before != 32 * kMiB) std::_Exit(12);
  try {
    for (size_t i = 0; i < 64 * 1024; ++i) arena_alloc(1024);
  } catch (const std::bad_alloc&) {
    std::_Exit(0);
  }
  std::_Exit(13);  // 64 MiB more fitted under a 40 MiB margin
}
#endif

TEST(Arena, FallsBackToSmallerChunksThenFailsCleanly) {
#ifdef TARNWICK_NO_AS_LIMIT
  GTEST_SKIP() << "the sanitizers reserve address space a limit would deny";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(fill_under_limit(), ::testing::ExitedWithCode(0), "");
#endif
}

// A thread that compiles one part after another reuses its chunks: the
// next part's allocations come where the last one's were, cleared as
// fresh memory is; one that does not fit a kept chunk gets a new one.
TEST(Arena, ReusedChunksComeBackCleared) {
  std::thread([] {
    auto* first = static_cast<unsigned char*>(arena_alloc(1000));
    std::memset(first, 0xAB, 1000);
    auto* big = static_cast<unsigned char*>(arena_alloc(3 << 20));
    std::memset(big, 0xCD, 3 << 20);
    arena_reuse_thread();
    EXPECT_EQ(arena_bytes_used(), 0u);
    auto* again = static_cast<unsigned char*>(arena_alloc(3 << 20));
    EXPECT_EQ(again, big);  // the biggest kept chunk comes first
    bool zero = true;
    for (size_t i = 0; i < (3 << 20); ++i) zero = zero && again[i] == 0;
    EXPECT_TRUE(zero);
    // More than any kept chunk: a new one.
    static_cast<char*>(arena_alloc(200 << 20))[0] = 1;
    arena_release_thread();
    EXPECT_EQ(arena_bytes_used(), 0u);
  }).join();
}

}  // namespace
}  // namespace tarnwick
