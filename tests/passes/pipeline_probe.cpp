// pipeline-probe STAGE: reads a program on standard input, runs the
// compile's stages (driver/tarnwick.h) up to STAGE (nf, cps, admin, tramp
// or final) in a fresh process, so the generated names start where a
// compile's start, and prints the tree compressed on standard output.  On an error it prints the error's
// description on standard output, prefixed with "error: ", and exits 1.
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "core/error.h"
#include "core/port.h"
#include "core/stack.h"
#include "driver/startup.h"
#include "driver/tarnwick.h"
#include "parser/js_parser.h"
#include "printer/js_out.h"

using namespace tarnwick;

int main(int argc, char** argv) {
  std::span<const Stage> stages = pipeline_stages();
  size_t count = 0;  // the stages to run: up to and including the one named
  for (size_t i = 0; i < stages.size() && argc == 2; ++i)
    if (std::strcmp(argv[1], stages[i].name) == 0) count = i + 1;
  if (count == 0) {
    std::string names;
    for (const Stage& s : stages) names += (names.empty() ? "" : "|") + std::string(s.name);
    std::fprintf(stderr, "usage: pipeline-probe %s < program.js\n", names.c_str());
    return 2;
  }
  std::string text;
  int status = 0;
  run_on_big_stack([&] {
    try {
      tarnwick_init();
      InputPort* in = open_input_stdin();
      Node* tree = parse(in, PragmaSource(reject_pragma));
      for (const Stage& s : stages.first(count)) tree = s.run(tree);
      OutputPort* out = open_output_string();
      js_out(tree, out, true, 3);
      text = out->str();
    } catch (const Error& e) {
      text = "error: " + e.describe();
      status = 1;
    }
  });
  std::fwrite(text.data(), 1, text.size(), stdout);
  return status;
}
