#include "printer/js_pp.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

#include "core/error.h"
#include "core/list.h"
#include "core/stack.h"
#include "printer/js_out.h"

namespace tarnwick {

void js_pp_init() {
  static bool done = false;
  if (done) return;
  js_parser_init();
  js_out_init();
  done = true;
}

void js_pp(InputPort* in, OutputPort* out, const PragmaSource& next_pragma, bool compress, long width) {
  js_pp_init();
  Program* tree = parse(in, next_pragma);
  js_out(tree, out, compress, width);
}

void checked_js_pp(Value in, Value out, Value next_pragma, Value compress, Value width) {
  if (!width.is_int()) type_error("_js-pp", "bint", width);
  if (!next_pragma.is_procedure()) type_error("_js-pp", "procedure", next_pragma);
  if (!out.is_output_port()) type_error("_js-pp", "output-port", out);
  if (!in.is_input_port()) type_error("_js-pp", "input-port", in);
  js_pp(in.as_input_port(), out.as_output_port(), PragmaSource(next_pragma), compress.truthy(), width.as_int());
}

// ---- the command ------------------------------------------------------------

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

// Keeps the report on one line.
std::string one_line(std::string s) {
  std::string r;
  r.reserve(s.size());
  for (char ch : s) {
    if (ch == '\n') {
      r += "\\n";
    } else if (ch == '\r') {
      r += "\\r";
    } else {
      r += ch;
    }
  }
  return r;
}

// "FILE:LINE:COL: " for an error located in `in`, "" otherwise.  The
// location's position is the one just after the offending token; the
// place shown is that token's last character.
std::string place(const Error& e, const InputPort* in) {
  Value loc = e.location;
  if (!loc.is_pair() || !cdr(loc).is_pair() || !cddr(loc).is_pair()) return "";
  Value name = cadr(loc);
  Value pos = caddr(loc);
  if (!pos.is_int()) return "";
  std::string file = name.is_string() ? std::string(name.as_string()->view()) : display_value(name);
  if (in == nullptr) return file + ": ";
  size_t at = static_cast<size_t>(pos.as_int() > 0 ? pos.as_int() - 1 : 0);
  LineCol lc = line_col(std::string_view(in->buf, in->len), at);
  return file + ":" + std::to_string(lc.line) + ":" + std::to_string(lc.col) + ": ";
}

Value echo_pragma() {
  // The lexer reads a pragma from a NUL character: print it back so.
  return make_string(std::string_view("\0", 1));
}

}  // namespace

int js_pp_command(const std::vector<std::string_view>& args, OutputPort* std_out, OutputPort* std_err) {
  auto report = [&](const std::string& line) {
    std_err->write("js-pp: ");
    std_err->write(one_line(line));
    std_err->put('\n');
    return 1;
  };
  Options o;
  try {
    o = read_options(args);
  } catch (const UsageError& u) {
    return report(u.message + " (" + std::string(kUsage) + ")");
  }

  InputPort* in = nullptr;
  OutputPort* text = open_output_string();
  bool created = false;
  try {
    run_on_big_stack([&] {
      js_pp_init();
      in = o.in_file ? open_input_file(*o.in_file, "js-pp") : open_input_stdin();
      text->buf.reserve(in->len);  // the compressed text is seldom longer
      js_pp(in, text, PragmaSource(echo_pragma), !o.pretty, o.indent);
    });
    // Only a complete text reaches the output.
    if (o.out_file) {
      OutputPort* file = open_output_file(*o.out_file, "js-pp");
      created = true;
      file->buf.swap(text->buf);
      close_output_port(file);
    } else {
      std_out->write(text->str());
    }
  } catch (const Error& e) {
    if (created) ::unlink(o.out_file->c_str());
    return report(place(e, in) + e.describe());
  } catch (const std::exception& e) {
    if (created) ::unlink(o.out_file->c_str());
    return report(e.what());
  }
  return 0;
}

}  // namespace tarnwick
