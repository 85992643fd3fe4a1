#include "driver/tarnwick_command.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/list.h"
#include "core/port.h"
#include "core/symbol.h"
#include "driver/command.h"
#include "driver/config.h"
#include "driver/tarnwick.h"

namespace tarnwick {

namespace {

// ---- module variables, set at start-up and then only by the options ---------

std::optional<std::string> in_file;   // none: the standard input
std::optional<std::string> out_file;  // none: the standard output
Value var_list;                       // the -a pairs (VARL symbol . VART), latest first
constexpr std::string_view kVersion = "20110210";

void main_module_init() {
  in_file.reset();
  out_file.reset();
  var_list = Value::Nil();
}

// ---- usage ----------------------------------------------------------------------

constexpr const char* kOutHelp = "The output file. '-' prints to stdout.";
constexpr const char* kInHelp = "The input file. '-' reads from stdin.";
constexpr const char* kVarHelp = "'VARL' should point to 'VART' imported from inner iframe";

struct UsageRow {
  const char* option;  // null for a section
  const char* text;    // the section's title or the option's help
};

constexpr UsageRow kUsage[] = {
    {nullptr, "Help"},
    {"?,-h,--help", "This help message"},
    {nullptr, "Misc"},
    {"--version", "Version number"},
    {"-v,--verbose", "Verbose output"},
    {"-o FILE", kOutHelp},
    {"-i FILE", kInHelp},
    {"-a VARL VART", kVarHelp},
};

// Every section is opened by a line break, so that the usage also ends
// the line of an "Unknow argument: " message.
void print_usage(OutputPort* out) {
  for (const UsageRow& row : kUsage) {
    if (!row.option) {
      out->put('\n');
      out->write(row.text);
      out->write(":\n");
      continue;
    }
    std::string col = "  ";
    col += row.option;
    col.resize(std::max<size_t>(col.size() + 2, 18), ' ');
    out->write(col);
    out->write(row.text);
    out->put('\n');
  }
}

// ---- liip, the option reader -----------------------------------------------------

// The "missing argument" error of an option whose value `placeholder` is
// missing; the object describes the option.
[[noreturn]] void missing(std::string_view placeholder, std::initializer_list<std::string_view> option,
                          std::string_view help) {
  ListBuilder desc;
  for (std::string_view part : option)
    desc.push(part.front() == '?' ? Value(intern(part)) : Value(make_string(part)));
  desc.push(make_string(help));
  raise(placeholder, "missing argument", desc.done());
}

// Reads the options from left to right.  Returns the exit status when an
// option ends the run (help, --version, an unknown argument), nothing when
// the compile is to go on.  A missing value raises "missing argument".
std::optional<int> liip(Command& cmd, const std::vector<std::string_view>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    bool more = i + 1 < args.size();
    if (a == "?" || a == "-h" || a == "--help") {
      print_usage(cmd.out());
      return 0;
    }
    if (a == "--version") {
      cmd.out()->write(kVersion);
      cmd.out()->put('\n');
      return 0;
    }
    if (a == "-v" || a == "--verbose") {
      config_set_x(intern("verbose"), Value::True());
    } else if (a == "-o") {
      if (!more) missing("?file", {"-o", "?file"}, kOutHelp);
      out_file = std::string(args[++i]);
    } else if (a == "-i") {
      if (!more) missing("?file", {"-i", "?file"}, kInHelp);
      in_file = std::string(args[++i]);
    } else if (a == "-a") {
      if (!more) missing("?varl", {"-a", "?varl", "?vart"}, kVarHelp);
      if (i + 2 >= args.size()) missing("?vart", {"-a", "?varl", "?vart"}, kVarHelp);
      Value varl = intern(args[i + 1]);
      Value vart = make_string(args[i + 2]);
      var_list = cons(cons(varl, vart), var_list);
      i += 2;
    } else {
      cmd.err()->write("Unknow argument: ");
      cmd.err()->write(a);
      print_usage(cmd.err());
      return kUsageStatus;
    }
  }
  return std::nullopt;
}

// Returns the exit status of a run that ends normally; a failed compile
// raises its error out of here.
int my_main(Command& cmd, const std::vector<std::string_view>& args) {
  config_init_x();
  try {
    if (std::optional<int> status = liip(cmd, args)) return *status;
  } catch (const Error& e) {
    cmd.report(e);
    return kUsageStatus;
  }
  // The input is read before the output is looked at, and the output
  // takes the place of the file only after the compile: a failure leaves
  // it as it was.
  InputPort* in = cmd.read_input(in_file);
  cmd.check_output(out_file);
  OutputPort* text = cmd.open_output(out_file);
  tarnwick_compile_file(in, text, var_list);
  close_input_port(in);
  cmd.finish_output(out_file, text);
  return 0;
}

}  // namespace

int tarnwick_command(const std::vector<std::string_view>& args, OutputPort* std_out, OutputPort* std_err) {
  Command cmd("tarnwick", std_out, std_err);
  return cmd.run([&] {
    main_module_init();
    return my_main(cmd, args);
  });
}

}  // namespace tarnwick
