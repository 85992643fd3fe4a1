// The js-pp command, run in the test's own process on string ports.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/js_pp_command.h"

namespace tarnwick::test {
namespace {

// Drives js_pp_command with argument lists and checks its exit status, both string ports and the
// files it writes. A test first gets paths from file(), then calls run(), which replaces out_ and
// err_, so what they hold belongs to the latest run only. Paths handed out are remembered and
// unlinked in TearDown, whether or not the command created them.
class JsPpCommand : public testing::Test {
 protected:
  std::string dir_ = testing::TempDir();
  std::vector<std::string> made_;

  std::string file(const std::string& name, const std::string* content = nullptr) {
    // The process id keeps test processes that share the temporary directory from using each
    // other's files.
    std::string path = dir_ + "jspp_" + std::to_string(::getpid()) + "_" + name;
    ::unlink(path.c_str());
    // Without content the path is only reserved and stays absent, so a test can tell whether the
    // command created it.
    if (content) std::ofstream(path, std::ios::binary) << *content;
    made_.push_back(path);
    return path;
  }
  void TearDown() override {
    for (const std::string& p : made_) ::unlink(p.c_str());
  }
  static bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }
  static std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }

  // The arguments are views, so the strings behind them must outlive the call.
  int run(std::vector<std::string_view> args) {
    out_ = open_output_string();
    err_ = open_output_string();
    return js_pp_command(args, out_, err_);
  }
  OutputPort* out_ = nullptr;
  OutputPort* err_ = nullptr;
};

TEST_F(JsPpCommand, PrintsToStdoutOrToTheNamedFile) {
  std::string src = "if (a) { b(); }\n";
  std::string in = file("in.js", &src);
  EXPECT_EQ(run({"-i", in}), 0);
  EXPECT_EQ(out_->str(), "if(a){b();}");
  EXPECT_EQ(err_->str(), "");

  EXPECT_EQ(run({"-i", in, "--pretty"}), 0);
  EXPECT_EQ(out_->str(), "if (a) {\n   b();\n}\n");
  // The options come in another order here, and an indent of 1 replaces the three spaces that
  // --pretty gave by itself.
  EXPECT_EQ(run({"--indent", "1", "--pretty", "-i", in}), 0);
  EXPECT_EQ(out_->str(), "if (a) {\n b();\n}\n");

  std::string out = file("out.js");
  EXPECT_EQ(run({"-i", in, "-o", out}), 0);
  EXPECT_EQ(out_->str(), "");
  EXPECT_EQ(slurp(out), "if(a){b();}");

  // A pragma (a NUL) is printed back as itself, so the text reads back the same.
  std::string nul("x = \0 + 1;", 10);
  std::string in2 = file("nul.js", &nul);
  EXPECT_EQ(run({"-i", in2}), 0);
  // The length is spelled out because a plain literal would end at the NUL, leaving just "x=(" to
  // compare.
  EXPECT_EQ(out_->str(), std::string("x=(\0)+1;", 8));
}

TEST_F(JsPpCommand, ErrorsGiveOneLineAndNoOutputFile) {
  std::string src = "a;\nb = ;\n";
  std::string in = file("bad.js", &src);
  std::string out = file("never.js");
  EXPECT_EQ(run({"-i", in, "-o", out}), 1);
  EXPECT_FALSE(exists(out));
  EXPECT_EQ(out_->str(), "");
  const std::string& e = err_->str();
  EXPECT_EQ(e.rfind("js-pp: " + in + ":2:5: parser: unexpected token: ", 0), 0u) << e;
  // The first newline is also the last character, so the message is exactly one line.
  EXPECT_EQ(e.find('\n'), e.size() - 1) << e;

  // A mistake on the command line exits 2, any other failure 1.
  struct {
    std::vector<std::string_view> args;
    int status;
    // Only the beginning of the message is compared; the newline count below covers the rest.
    const char* starts;
  } bad[] = {
      {{"-i", "/nonexistent/x.js"}, 1, "js-pp: open-input-file: Can't open file for input: No such file or directory \"/nonexistent/x.js\""},
      {{"-i"}, 2, "js-pp: option -i needs a value"},
      {{"--indent", "-2"}, 2, "js-pp: --indent needs a non-negative integer, not '-2'"},
      {{"--indent", "3x"}, 2, "js-pp: --indent needs a non-negative integer, not '3x'"},
      {{"x.js"}, 2, "js-pp: unknown argument 'x.js' (usage: js-pp [-i FILE] [-o FILE] [--pretty] [--indent N])"},
  };
  for (auto& b : bad) {
    EXPECT_EQ(run(b.args), b.status) << b.starts;
    EXPECT_EQ(err_->str().rfind(b.starts, 0), 0u) << err_->str();
    EXPECT_EQ(std::count(err_->str().begin(), err_->str().end(), '\n'), 1) << err_->str();
  }
}

}  // namespace
}  // namespace tarnwick::test
