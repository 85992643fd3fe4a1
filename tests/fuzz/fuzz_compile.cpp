// libFuzzer target over the whole compile of the command line
// (tarnwick_compile_file: the parse, where a pragma fails, every stage of
// the pipeline's table, printing on one line).  A compile either succeeds, and
// then the printed program is one line that our own parser reads back, or
// it fails with the system's own Error.  Anything else (a crash, a
// sanitizer report, another exception, output that does not reparse)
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

// The compile of the command line, printed compressed; throws Error.  The
// settings table is per thread: each compile gets a fresh one (verbose off).
std::string compile(std::string_view input) {
  config_init_x();
  OutputPort* out = open_output_string();
  tarnwick_compile_file(open_input_string("fuzz.js", input), out, Value::False());
  // Ports live in the arena and are never destroyed: take the text out.
  return std::move(out->buf);
}

bool too_deep(const Error& e) { return e.message.find("Nesting too deep") != std::string::npos; }

void check(std::string_view input) {
  std::string printed;
  try {
    printed = compile(input);
  } catch (const Error&) {
    return;  // refused, or past the nesting limit: a clean failure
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
