/*
 * Turns the arguments into options, then parses the whole input and prints it into a string port,
 * whose text goes to the output only at the end. Argument mistakes are reported before run starts,
 * so no file has been touched by then. Inside run, check_output follows read_input because it
 * compares the output with the input file that was read.
 */
#include "driver/js_pp_command.h"

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include "driver/command.h"
#include "printer/js_pp.h"

namespace tarnwick {

namespace {

constexpr std::string_view kUsage = "usage: js-pp [-i FILE] [-o FILE] [--pretty] [--indent N]";

struct Options {
  std::optional<std::string> in_file;
  std::optional<std::string> out_file;
  bool pretty = false;
  long indent = 3;
};

// A failure of the command line itself (not of parsing or printing).
struct UsageError {
  std::string message;
};

Options read_options(const std::vector<std::string_view>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    // Moves i onto the value, so the loop does not take it for an option; "-o -i" therefore names
    // a file "-i".
    auto value = [&]() -> std::string_view {
      if (i + 1 == args.size()) throw UsageError{"option " + std::string(a) + " needs a value"};
      return args[++i];
    };
    if (a == "-i") {
      o.in_file = std::string(value());
    } else if (a == "-o") {
      o.out_file = std::string(value());
    } else if (a == "--pretty") {
      o.pretty = true;
    } else if (a == "--indent") {
      std::string n(value());
      char* end = nullptr;
      errno = 0;
      // An empty value gives -1 without calling strtol, so w < 0 refuses it before the null end is
      // dereferenced. "4x" stops at the x and is refused; overflow shows in errno, hence the reset
      // above.
      long w = n.empty() ? -1 : std::strtol(n.c_str(), &end, 10);
      if (w < 0 || errno != 0 || end == nullptr || *end != '\0')
        throw UsageError{"--indent needs a non-negative integer, not '" + n + "'"};
      o.indent = w;
    } else {
      throw UsageError{"unknown argument '" + std::string(a) + "'"};
    }
  }
  return o;
}

Value echo_pragma() {
  // The lexer reads a pragma from a NUL character: print it back so.
  return make_string(std::string_view("\0", 1));
}

}  // namespace

int js_pp_command(const std::vector<std::string_view>& args, OutputPort* std_out, OutputPort* std_err) {
  Command cmd("js-pp", std_out, std_err);
  Options o;
  try {
    o = read_options(args);
  } catch (const UsageError& u) {
    cmd.report(u.message + " (" + std::string(kUsage) + ")");
    return kUsageStatus;
  }
  return cmd.run([&] {
    InputPort* in = cmd.read_input(o.in_file);
    cmd.check_output(o.out_file);
    OutputPort* text = open_output_string();
    text->buf.reserve(in->len);  // the compressed text is seldom longer
    js_pp(in, text, PragmaSource(echo_pragma), !o.pretty, o.indent);
    close_input_port(in);
    cmd.write_output(o.out_file, text->str());
    return 0;
  });
}

}  // namespace tarnwick
