// libFuzzer target over the whole compile of the command line
// (tarnwick_compile_file: the parse, where a pragma fails, every stage of
// the pipeline's table, printing on one line).  A compile either succeeds, and
// then the printed program is one line that our own parser reads back, or
// it fails with the system's own Error.  The staged compile (the whole
// tree through the trampoline and finalisation) and the compile in three
// parts must give the same bytes, or the same error.  Anything else (a crash, a sanitizer report, another
// exception, output that does not reparse, the two compiles differing)
// aborts.  Trees get deep (every statement's continuation nests the next),
// so the work runs on a big stack, as a compile does.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "core/error.h"
#include "core/port.h"
#include "core/stack.h"
#include "driver/config.h"
#include "driver/startup.h"
#include "driver/tarnwick.h"
#include "parser/js_parser.h"
#include "../driver/both_ways.h"

using namespace tarnwick;

namespace {

[[noreturn]] void fail(const std::string& what, std::string_view input, std::string_view printed = {}) {
  std::fprintf(stderr, "\n*** %s\n--- input (%zu bytes):\n%.*s\n", what.c_str(), input.size(),
               static_cast<int>(input.size()), input.data());
  if (!printed.empty())
    std::fprintf(stderr, "--- printed (%zu bytes):\n%.*s\n", printed.size(), static_cast<int>(printed.size()),
                 printed.data());
  std::abort();
}

Program* parse_text(std::string_view name, std::string_view text) {
  return parse(open_input_string(name, text), PragmaSource(reject_pragma));
}

bool too_deep(const Error& e) { return e.message.find("Nesting too deep") != std::string::npos; }

void check(std::string_view input) {
  std::string printed;
  try {
    testing_support::BothWays both = testing_support::compile_both_ways(input);
    if (!(both.fast == both.staged))
      fail("the compile and the staged compile differ:\n" + both.fast.text + "\n--- staged:\n" + both.staged.text,
           input);
    if (!(both.parts == both.staged))
      fail("the compile in parts and the staged compile differ:\n" + both.parts.text + "\n--- staged:\n" +
               both.staged.text,
           input);
    if (!both.fast.ok) return;  // refused, or past the nesting limit: a clean failure
    printed = std::move(both.fast.text);
  } catch (const std::exception& e) {
    fail(std::string("the compile threw something else than an Error: ") + e.what(), input);
  } catch (...) {
    fail("the compile threw something else than an Error", input);
  }
  if (printed.find('\n') != std::string::npos) fail("line feed in the compiled program", input, printed);
  try {
    parse_text("compiled.js", printed);
  } catch (const Error& e) {
    if (!too_deep(e)) fail("the compiled program does not read back: " + e.describe(), input, printed);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    tarnwick_init();
    return true;
  }();
  (void)ready;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  run_on_big_stack([&] { check(input); }, size_t{256} << 20);
  return 0;
}
