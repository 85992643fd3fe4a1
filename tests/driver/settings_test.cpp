// The settings table and verbose output, in the test's own process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "ast/dump.h"
#include "ast/nodes.h"
#include "core/error.h"
#include "core/list.h"
#include "core/port.h"
#include "core/symbol.h"
#include "driver/config.h"
#include "driver/verbose.h"

namespace tarnwick {
namespace {

// What `fn` writes to file descriptor 2.
std::string stderr_of(const std::function<void()>& fn) {
  std::FILE* tmp = std::tmpfile();
  // Keeps the real standard error open under another descriptor, so that it can be put back once
  // fn has run.
  int saved = ::dup(2);
  ::dup2(::fileno(tmp), 2);
  fn();
  ::dup2(saved, 2);
  ::close(saved);
  std::string text;
  // Descriptor 2 shared its file offset with tmp, so after the writes the offset stands at the end
  // and reading from there would find nothing.
  std::rewind(tmp);
  // An int holds EOF apart from a 0xFF byte, which a char could not.
  for (int c; (c = std::fgetc(tmp)) != EOF;) text += static_cast<char>(c);
  std::fclose(tmp);
  return text;
}

TEST(Settings, TableIsPerThreadAndNeedsInit) {
  // A fresh thread has no table yet.
  std::thread([] {
    for (auto [who, op] : {std::pair<const char*, std::function<void()>>{"config", [] { config(intern("verbose")); }},
                           {"config-set!", [] { config_set_x(intern("verbose"), Value::True()); }}}) {
      try {
        op();
        // Reached only if op returns without throwing; the catch below checks the error's fields.
        ADD_FAILURE() << who << " did not fail";
      } catch (const Error& e) {
        EXPECT_EQ(e.proc_name(), who);
        EXPECT_EQ(e.expected, "struct");
      }
    }
    config_init_x();
    // Once the table exists, a key that was never set reads as false instead of raising an error.
    EXPECT_EQ(config(intern("never-set")), Value::False());
    config_set_x(intern("k"), Value::fixnum(1));
    config_set_x(intern("k"), Value::fixnum(2));
    EXPECT_EQ(config(intern("k")), Value::fixnum(2));
    config_init_x();  // a new, empty table
    EXPECT_EQ(config(intern("k")), Value::False());
  }).join();
}

TEST(Settings, VerboseWritesOnlyWhenOn) {
  config_init_x();
  // Starts as something other than False, so the check below proves that verbose returned False.
  Value result = Value::Unset();
  EXPECT_EQ(stderr_of([&] { result = verbose(make_string("a"), make_Ref(intern("x"))); }), "");
  EXPECT_EQ(result, Value::False());
  config_set_x(intern("verbose"), Value::True());
  EXPECT_EQ(stderr_of([] { verbose(make_string("only")); }), "only\n");
  // Back to back, then one line break; a node as its dump.
  EXPECT_EQ(stderr_of([] { verbose(make_string("a"), make_string("b"), Value::fixnum(3)); }), "ab3\n");
  EXPECT_EQ(stderr_of([] { verbose(make_Block(list({make_Ref(intern("x"))}))); }),
            "Block\n  stmts:\n    [0] Ref id=x\n");
  config_set_x(intern("verbose"), Value::False());
  EXPECT_EQ(stderr_of([] { verbose(make_string("off")); }), "");
}

TEST(Settings, DeepDumpLinesShowTheirDepth) {
  // Nested Labeled statements: one line per level.
  Node* tree = make_NOP();
  // Wraps from the inside out: the Labeled nodes end up at depths 0 to 42 and the NOP at depth 43.
  for (int i = 0; i < 43; ++i) tree = make_Labeled(intern("l"), tree);
  std::string dump = dump_tree_string(tree);
  std::string pad(80, ' ');
  // Indentation is two spaces per level: 78 at depth 39 and 80 at depth 40, the last depth without
  // a marker.
  EXPECT_NE(dump.find("\n" + std::string(78, ' ') + "body: Labeled id=l\n" + pad + "body: Labeled"), std::string::npos);
  // From depth 41 the indentation stays at 80 and the number after @ gives the depth. The leading
  // newline pins the exact width.
  EXPECT_NE(dump.find("\n" + pad + "@41 body: Labeled id=l\n" + pad + "@42 body: Labeled id=l\n" + pad + "@43 body: NOP\n"),
            std::string::npos)
      << dump;
}

}  // namespace
}  // namespace tarnwick
