// The compiler's command, run in the test's own process on string ports.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/port.h"
#include "driver/tarnwick_command.h"

namespace tarnwick::test {
namespace {

// What one run's options set does not outlive it: no -i, no -o.
TEST(TarnwickCommand, EachRunStartsFromTheDefaults) {
  std::string base = testing::TempDir() + "twcmd_" + std::to_string(::getpid());
  std::string in = base + "_in.js", out = base + "_out.js";
  std::ofstream(in) << "print(1);\n";
  ::unlink(out.c_str());
  OutputPort *std_out = nullptr, *std_err = nullptr;
  auto run = [&](std::vector<std::string_view> args) {
    std_out = open_output_string();
    std_err = open_output_string();
    return tarnwick_command(args, std_out, std_err);
  };

  EXPECT_EQ(run({"-i", in, "-o", out}), 0);
  EXPECT_EQ(std_out->str(), "");
  EXPECT_EQ(::unlink(out.c_str()), 0);

  EXPECT_EQ(run({"-o", out, "x.js"}), 2);
  EXPECT_EQ(std_err->str().rfind("Unknow argument: x.js\n", 0), 0u) << std_err->str();

  EXPECT_EQ(run({"-i", in}), 0);
  EXPECT_NE(std_out->str().find("__FUNCALL"), std::string::npos) << std_out->str();
  EXPECT_EQ(std_err->str(), "");
  EXPECT_NE(::access(out.c_str(), F_OK), 0);
  ::unlink(in.c_str());
}

}  // namespace
}  // namespace tarnwick::test
