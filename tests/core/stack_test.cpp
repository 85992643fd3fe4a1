// The big stack: the page beneath it is mapped without access, so an
// overflow faults instead of writing into whatever lies below.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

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

}  // namespace
}  // namespace tarnwick
