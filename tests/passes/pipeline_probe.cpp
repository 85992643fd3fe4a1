// pipeline-probe STAGE: reads a program on standard input, runs the
// passes up to STAGE (nf, cps, admin, tramp or final) in a fresh process,
// so the generated names start where a compile's start, and prints the
// tree compressed on standard output.  On an error it prints the error's
// description on standard output, prefixed with "error: ", and exits 1.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/error.h"
#include "core/port.h"
#include "core/stack.h"
#include "driver/startup.h"
#include "driver/tarnwick.h"
#include "parser/js_parser.h"
#include "passes/cpstrans.h"
#include "passes/finalize.h"
#include "passes/optim_admin.h"
#include "passes/trampoline.h"
#include "passes/vardecl.h"
#include "printer/js_out.h"

using namespace tarnwick;

int main(int argc, char** argv) {
  const char* stages[] = {"nf", "cps", "admin", "tramp", "final"};
  int last = -1;
  for (int i = 0; i < 5 && argc == 2; ++i)
    if (std::strcmp(argv[1], stages[i]) == 0) last = i;
  if (last < 0) {
    std::fprintf(stderr, "usage: pipeline-probe nf|cps|admin|tramp|final < program.js\n");
    return 2;
  }
  std::string text;
  int status = 0;
  run_on_big_stack([&] {
    try {
      tarnwick_init();
      InputPort* in = open_input_stdin();
      Node* tree = parse(in, PragmaSource(reject_pragma));
      tree = var_decl_normal_form_x(tree);
      if (last >= 1) cps_transform_x(tree);
      if (last >= 2) optim_administrative_x(tree);
      if (last >= 3) trampoline_x(tree);
      if (last >= 4) finalize_x(tree);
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
