// Interning: one symbol per name, also for the generated names that are
// kept by number (_v12, _k3, _t40, _v12_0) and for the look-alikes that
// are not (leading zeros, other letters, no number).
#include <gtest/gtest.h>

#include <string>

#include "core/symbol.h"

namespace tarnwick {
namespace {

TEST(Symbol, OneSymbolPerName) {
  const char* names[] = {"_v1",  "_v12", "_k3",  "_t40",   "_v12_0", "_v12_31", "_v9_1000000", "_v05",
                         "_v5_01", "_v0", "_x1", "_v",   "_v1_",  "_v1_2_3", "v12",     "_V1",        "x",
                         "_t4294967296", "_v3_1048576"};
  for (const char* n : names) {
    Symbol* s = intern(n);
    EXPECT_EQ(s->view(), n);
    EXPECT_EQ(intern(std::string(n)), s) << n;
  }
  EXPECT_NE(intern("_v05"), intern("_v5"));
  EXPECT_NE(intern("_v5_01"), intern("_v5_1"));
  EXPECT_NE(intern("_v1"), intern("_k1"));
  // Slots of one name, created out of order, stay apart.
  Symbol* a = intern("_v77_9");
  Symbol* b = intern("_v77_0");
  EXPECT_NE(a, b);
  EXPECT_EQ(intern("_v77_9"), a);
  EXPECT_EQ(intern("_v77_0"), b);
}

}  // namespace
}  // namespace tarnwick
