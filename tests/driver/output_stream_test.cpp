// An output streamed into its temporary file while it is made: the same
// file in the end as one written at once; after a failure the file as it
// was and no temporary file left; a failed write kept for the end.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/error.h"
#include "driver/command.h"

namespace tarnwick::test {
namespace {

class OutputStream : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::TempDir() + "tw_stream_" + std::to_string(::getpid());
    ::mkdir(dir_.c_str(), 0755);
  }
  void TearDown() override {
    for (const std::string& name : entries()) ::unlink((dir_ + "/" + name).c_str());
    ::rmdir(dir_.c_str());
  }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir_.c_str())) {
      while (dirent* e = ::readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
      ::closedir(d);
    }
    return names;
  }
  static std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  // Runs a command whose body writes `text` in pieces of 1000 bytes,
  // spilling as the printer does, then fails when `fail` is set.
  int write_in_pieces(const std::string& out, const std::string& text, bool fail) {
    Command cmd("tw-test", open_output_string(), open_output_string());
    return cmd.run([&] {
      OutputPort* port = cmd.open_output(out);
      for (size_t at = 0; at < text.size(); at += 1000) {
        port->write(std::string_view(text).substr(at, 1000));
        port->spill_if_full(2);
      }
      // The text so far is in the temporary file beside the output.
      for (const std::string& name : entries())
        if (name.rfind(".tw-test-", 0) == 0) streamed_ = slurp(dir_ + "/" + name).size();
      if (fail) raise("test", "failed after the text", Value::False());
      cmd.finish_output(out, port);
      return 0;
    });
  }
  std::string dir_;
  size_t streamed_ = 0;
};

std::string big_text() {
  std::string s;
  for (int i = 0; s.size() < (size_t{3} << 20) + 77; ++i) s += "var _t" + std::to_string(i) + "=f(x);";
  return s;
}

TEST_F(OutputStream, StreamedFileIsTheWholeText) {
  const std::string out = dir_ + "/out.js";
  const std::string text = big_text();
  EXPECT_EQ(write_in_pieces(out, text, false), 0);
  EXPECT_GE(streamed_, size_t{2} << 20);
  EXPECT_EQ(slurp(out), text);
  EXPECT_EQ(entries(), std::vector<std::string>{"out.js"});
}

TEST_F(OutputStream, FailureLeavesTheFileAsItWas) {
  const std::string out = dir_ + "/out.js";
  std::ofstream(out) << "old";
  EXPECT_EQ(write_in_pieces(out, big_text(), true), kFailureStatus);
  EXPECT_EQ(slurp(out), "old");
  EXPECT_EQ(entries(), std::vector<std::string>{"out.js"});
  // A name that did not exist stays absent.
  const std::string fresh = dir_ + "/fresh.js";
  EXPECT_EQ(write_in_pieces(fresh, big_text(), true), kFailureStatus);
  EXPECT_EQ(entries(), std::vector<std::string>{"out.js"});
}

TEST(OutputPortSpill, KeepsTheLookBackAndAFailedWrite) {
  int fd = ::open("/dev/null", O_WRONLY);
  ASSERT_GE(fd, 0);
  OutputPort port(fd, false, "null");
  port.spill_at = 4;
  port.write("abcdef");
  port.spill_if_full(2);
  EXPECT_EQ(port.str(), "ef");
  ::close(fd);
  port.write("gh");
  port.spill_if_full(2);  // the descriptor is closed: the write fails
  EXPECT_EQ(port.spill_errno, EBADF);
  EXPECT_EQ(port.spill_at, 0u);
  EXPECT_EQ(port.str(), "efgh");
}

}  // namespace
}  // namespace tarnwick::test
