// Interning: one symbol per name, also for the generated names that the
// generators keep by number (_v12, _k3, _t40, _v12_0), whichever of the
// generator and intern() comes first, and the look-alikes that are not
// generated names (leading zeros, other letters, no number).
#include <gtest/gtest.h>

#include <string>

#include "core/arena.h"
#include "core/symbol.h"

namespace tarnwick {
namespace {

TEST(Symbol, OneSymbolPerName) {
  const char* names[] = {"_v1",  "_v12", "_k3",    "_t40",    "_v12_0", "_v12_31", "_v05", "_v5_01",
                         "_v0",  "_x1",  "_v",     "_v1_",    "_v1_2_3", "v12",    "_V1",  "x"};
  for (const char* n : names) {
    Symbol* s = intern(n);
    EXPECT_EQ(s->view(), n);
    EXPECT_EQ(intern(std::string(n)), s) << n;
  }
  EXPECT_NE(intern("_v05"), intern("_v5"));
  EXPECT_NE(intern("_v5_01"), intern("_v5_1"));
  EXPECT_NE(intern("_v1"), intern("_k1"));
}

TEST(Symbol, GeneratedNamesAreTheSymbolsOfTheirText) {
  // Made by the generator first, then read by intern().
  Symbol* g = intern_generated('v', 910001);
  EXPECT_EQ(g->view(), "_v910001");
  EXPECT_EQ(intern("_v910001"), g);
  Symbol* slot = intern_generated('v', 910001, 7);
  EXPECT_EQ(slot->view(), "_v910001_7");
  EXPECT_EQ(intern("_v910001_7"), slot);
  EXPECT_NE(intern_generated('v', 910001, 0), slot);
  // Read by intern() first (a name in the input), then generated.
  Symbol* early = intern("_k920002");
  EXPECT_EQ(intern_generated('k', 920002), early);
  Symbol* early_slot = intern("_v910002_3");
  EXPECT_EQ(intern_generated('v', 910002, 3), early_slot);
  EXPECT_EQ(intern_generated('t', 930003), intern("_t930003"));
}

TEST(Symbol, NamesInTheInputCostTheirLengthOnly) {
  // A generated-looking name with a huge number or slot is an ordinary
  // symbol: nothing is set aside up to its number.
  size_t before = arena_bytes_used();
  intern("_v99999999999");
  intern("_v1_1000000");
  intern("_t4294967296");
  intern("_k18446744073709551615");
  EXPECT_LT(arena_bytes_used() - before, 1024u);
}

TEST(Symbol, NamesOfAPartAreTheirOwnAndReadBack) {
  const PartName names[] = {{'v', 0, 1, -1}, {'k', 3, 63, -1}, {'t', 70000, 64, -1}, {'v', 4095, 1u << 31, 0},
                            {'v', 1, 123456789012, 4097}};
  for (const PartName& n : names) {
    char text[kPartNameMax];
    const size_t len = write_part_name(n, text);
    ASSERT_LE(len, kPartNameMax);
    EXPECT_EQ(static_cast<unsigned char>(text[0]), kPartNameMark);
    // Name characters to the printer, as the names they stand for.
    for (size_t i = 0; i < len; ++i) EXPECT_GE(static_cast<unsigned char>(text[i]), 0x80) << i;
    PartName back{};
    EXPECT_EQ(read_part_name(text, text + len, &back), len);
    EXPECT_EQ(back.letter, n.letter);
    EXPECT_EQ(back.part, n.part);
    EXPECT_EQ(back.n, n.n);
    EXPECT_EQ(back.slot, n.slot);
    // Cut short, it is none.
    EXPECT_EQ(read_part_name(text, text + len - 1, &back), 0u);
  }
  EXPECT_EQ(read_part_name("_v12", "_v12" + 4, nullptr), 0u);

  // Within a part the generator makes the part's own symbols, one per
  // name; outside it the process's.
  begin_part_names(5);
  EXPECT_EQ(current_name_part(), 5);
  Symbol* a = intern_generated('v', 1);
  EXPECT_EQ(intern_generated('v', 1), a);
  EXPECT_NE(intern_generated('v', 1, 0), a);
  PartName read{};
  ASSERT_EQ(read_part_name(a->chars, a->chars + a->len, &read), a->len);
  EXPECT_EQ(read.part, 5u);
  end_part_names();
  EXPECT_EQ(current_name_part(), -1);
  EXPECT_EQ(intern_generated('v', 1)->view(), "_v1");
}

}  // namespace
}  // namespace tarnwick
