// Runs a command-line binary in a fresh temporary directory and collects
// its exit status, standard output and standard error.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tarnwick::testing_support {

struct Outcome {
  int status = -1;        // the exit status; -1 when killed by a signal
  int signal = 0;         // the signal that ended it, if one did
  std::string out, err;
  long err_lines() const { return std::count(err.begin(), err.end(), '\n'); }
};

struct Invocation {
  std::vector<std::string> args;
  std::string input;           // the standard input, unless stdin_file is set
  std::string stdin_file;      // a path (in the directory) to read the standard input from
  std::string stdout_file;     // a path to open as the standard output, else it is collected
  int stdout_fd = -1;          // or a descriptor to hand over as the standard output
  bool stdout_append = false;  // stdout_file opened for appending rather than emptied
  bool no_stdin = false;       // the standard input closed
  bool unprivileged = false;   // run as the user nobody when the tests run as root
};

// The user and group that `unprivileged` runs as.
constexpr uid_t kNobody = 65534;

// AddressSanitizer warns, three lines, when an exception leaves a very
// deep stack; those lines are not the command's.
inline std::string without_sanitizer_notes(const std::string& err) {
  static const char* const kNotes[] = {"WARNING: ASan is ignoring requested __asan_handle_no_return",
                                       "False positive error reports may follow",
                                       "For details see https://github.com/google/sanitizers/issues/189"};
  std::string kept;
  size_t start = 0;
  while (start < err.size()) {
    size_t nl = err.find('\n', start);
    size_t end = nl == std::string::npos ? err.size() : nl + 1;
    std::string_view line(err.data() + start, end - start);
    bool note = false;
    for (const char* n : kNotes) note = note || line.find(n) != std::string_view::npos;
    if (!note) kept.append(line);
    start = end;
  }
  return kept;
}

class CliTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = testing::TempDir() + "tw-cli-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  void put(const std::string& name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
  }
  std::string get(const std::string& name) const {
    std::ifstream f(path(name), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  bool exists(const std::string& name) const {
    struct stat st;
    return ::lstat(path(name).c_str(), &st) == 0;
  }
  // The names in the directory, sorted.
  std::vector<std::string> listing() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Runs `binary` in the directory.  The child is killed after 30 seconds,
  // so a run that blocks fails instead of hanging the tests.
  Outcome run(const std::string& binary, const Invocation& inv) const { return finish(start(binary, inv), inv); }

  // The same in two steps: start returns the child's process id, finish
  // waits for it and collects what it wrote.
  pid_t start(const std::string& binary, const Invocation& inv) const {
    std::string in = inv.stdin_file.empty() ? path(".stdin") : path(inv.stdin_file);
    if (inv.stdin_file.empty()) put(".stdin", inv.input);
    std::string out = path(".stdout"), err = path(".stderr");
    pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(dir_.c_str()) != 0) ::_exit(127);
      int fd0 = ::open(in.c_str(), O_RDONLY);
      int fd1 = inv.stdout_fd >= 0
                    ? inv.stdout_fd
                    : ::open(inv.stdout_file.empty() ? out.c_str() : inv.stdout_file.c_str(),
                             O_WRONLY | O_CREAT | (inv.stdout_append ? O_APPEND : O_TRUNC), 0644);
      int fd2 = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd0 < 0 || fd1 < 0 || fd2 < 0) ::_exit(127);
      ::dup2(fd0, 0);
      ::dup2(fd1, 1);
      ::dup2(fd2, 2);
      if (inv.no_stdin) ::close(0);
      if (inv.unprivileged && ::geteuid() == 0 &&
          (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
        ::_exit(127);
      std::vector<char*> argv{const_cast<char*>(binary.c_str())};
      for (const std::string& a : inv.args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::alarm(30);
      ::execv(binary.c_str(), argv.data());
      ::_exit(127);
    }
    return pid;
  }

  Outcome finish(pid_t pid, const Invocation& inv) const {
    Outcome o;
    int ws = 0;
    ::waitpid(pid, &ws, 0);
    o.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
    o.signal = WIFSIGNALED(ws) ? WTERMSIG(ws) : 0;
    std::string out = path(".stdout"), err = path(".stderr");
    if (inv.stdout_fd < 0 && inv.stdout_file.empty()) o.out = get(".stdout");
    o.err = without_sanitizer_notes(get(".stderr"));
    ::unlink(out.c_str());
    ::unlink(err.c_str());
    ::unlink(path(".stdin").c_str());
    return o;
  }

  std::string dir_;
};

}  // namespace tarnwick::testing_support
