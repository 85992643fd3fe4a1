// js-pp: parse a JavaScript program and print it back (see
// driver/js_pp_command.h).
#include <string_view>
#include <vector>

#include "core/port.h"
#include "driver/js_pp_command.h"
#include "driver/startup.h"

int main(int argc, char** argv) {
  tarnwick::tarnwick_init();
  std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  tarnwick::OutputPort* err = tarnwick::stderr_port();
  int status = tarnwick::js_pp_command(args, tarnwick::stdout_port(), err);
  try {
    err->flush();
  } catch (...) {
  }
  return status;
}
