// tarnwick: the compiler's command line (see driver/tarnwick_command.h).
#include <string_view>
#include <vector>

#include "core/port.h"
#include "driver/startup.h"
#include "driver/tarnwick_command.h"

int main(int argc, char** argv) {
  tarnwick::tarnwick_init();
  // Skips the program's name; with argc 0 the range is empty. The views point into argv, which
  // outlives the command.
  std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return tarnwick::tarnwick_command(args, tarnwick::stdout_port(), tarnwick::stderr_port());
}
