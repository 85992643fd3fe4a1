// js-pp: parse a JavaScript program and print it back (see printer/js_pp.h).
#include <string_view>
#include <vector>

#include "core/port.h"
#include "printer/js_pp.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  tarnwick::OutputPort* out = tarnwick::stdout_port();
  tarnwick::OutputPort* err = tarnwick::stderr_port();
  int status = tarnwick::js_pp_command(args, out, err);
  try {
    out->flush();
  } catch (...) {
    status = 1;
  }
  err->flush();
  return status;
}
