// The compiler's command line, run as build/tarnwick: options, verbose
// dumps, error reports and exit statuses, and what happens to the -o file.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "../parser/deep_inputs.h"
#include "cli.h"

namespace tarnwick::testing_support {
namespace {

const std::string kProgram = "var a = 1;\nfunction f(x) { return x + a; }\nprint(f(2));\n";
const std::string kBad = "a;\nb = ;\n";  // a syntax error at line 2, column 5
const std::string kRule(34, '=');
const std::string kTitles[] = {
    "**Original Parsing Tree**:",
    "**Normal Form Tree**:",
    "**CPS-transformed Tree**:",
    "**Optimized (administrative steps) Tree**:",
    "**Trampoline-enabled Tree**:",
};

class Tarnwick : public CliTest {
 protected:
  Outcome tw(std::vector<std::string> args, const std::string& input = kProgram) const {
    return run(TW_TARNWICK, {std::move(args), input});
  }
  Outcome tw_with(const Invocation& inv) const { return run(TW_TARNWICK, inv); }
  // The compile of kProgram to standard output.
  std::string expected() const {
    Outcome o = tw(std::vector<std::string>{});
    EXPECT_EQ(o.status, 0) << o.err;
    return o.out;
  }
};

std::vector<std::string> lines_of(const std::string& s) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = s.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(s.substr(start, nl - start));
  if (start < s.size()) lines.push_back(s.substr(start));
  return lines;
}

// The titles of the dumps in an error stream, in order; each must be
// opened by an empty line and followed by the rule and a tree.
std::vector<std::string> dump_titles(const std::string& err) {
  std::vector<std::string> titles, lines = lines_of(err);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("**", 0) != 0) continue;
    EXPECT_TRUE(i > 0 && lines[i - 1].empty()) << "line " << i;
    EXPECT_TRUE(i + 2 < lines.size() && lines[i + 1] == kRule && !lines[i + 2].empty()) << "line " << i;
    titles.push_back(lines[i]);
  }
  return titles;
}

bool is_symlink(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// ---- options --------------------------------------------------------------------

TEST_F(Tarnwick, HelpVersionAndUsageErrorsStopBeforeAnyFileIsOpened) {
  const std::string usage_start = "\nHelp:\n  ?,-h,--help     This help message\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out_start, err_start;
  } cases[] = {
      {{"?"}, 0, usage_start, ""},
      {{"-h"}, 0, usage_start, ""},
      {{"-o", "out.js", "--help"}, 0, usage_start, ""},
      {{"-o", "out.js", "-v", "--version"}, 0, "20110210\n", ""},
      {{"-o", "out.js", "x.js", "-h"}, 2, "", "Unknow argument: x.js" + usage_start.substr(0, 7)},
      {{"-o", "out.js", "-o"}, 2, "",
       "tarnwick: ?file: missing argument (\"-o\" ?file \"The output file. '-' prints to stdout.\")\n"},
      {{"-o", "out.js", "-i"}, 2, "",
       "tarnwick: ?file: missing argument (\"-i\" ?file \"The input file. '-' reads from stdin.\")\n"},
      {{"-o", "out.js", "-a"}, 2, "", "tarnwick: ?varl: missing argument (\"-a\" ?varl ?vart \"'VARL'"},
      {{"-o", "out.js", "-a", "x"}, 2, "", "tarnwick: ?vart: missing argument (\"-a\" ?varl ?vart \"'VARL'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    Outcome o = tw(c.args);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.out.rfind(c.out_start, 0), 0u) << o.out;
    EXPECT_EQ(o.err.rfind(c.err_start, 0), 0u) << o.err;
    if (c.err_start.empty()) {
      EXPECT_EQ(o.err, "");
    }
    if (c.out_start.empty()) {
      EXPECT_EQ(o.out, "");
    }
    EXPECT_FALSE(exists("out.js"));
  }
  // The whole usage, once.
  EXPECT_EQ(tw({"--help"}).out,
            "\nHelp:\n"
            "  ?,-h,--help     This help message\n"
            "\nMisc:\n"
            "  --version       Version number\n"
            "  -v,--verbose    Verbose output\n"
            "  -o FILE         The output file. '-' prints to stdout.\n"
            "  -i FILE         The input file. '-' reads from stdin.\n"
            "  -a VARL VART    'VARL' should point to 'VART' imported from inner iframe\n");
}

TEST_F(Tarnwick, OptionsReadInOrder) {
  std::string program = expected();
  ASSERT_FALSE(program.empty());
  put("in.js", kProgram);
  put("other.js", "x;");
  struct Case {
    std::vector<std::string> args;
    std::string file;  // where the program goes; "" for the standard output
  } cases[] = {
      {{"-i", "in.js"}, ""},
      {{"-i", "-", "-o", "-"}, ""},
      {{"-i", "other.js", "-i", "in.js"}, ""},  // a later -i replaces an earlier one
      {{"-a", "x", "y", "-a", "z", "w"}, ""},   // the pairs change nothing
      {{"-o", "a.js", "-o", "b.js"}, "b.js"},
      {{"-o", "-v"}, "-v"},  // a value is the next argument, whatever it is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    Outcome o = tw(c.args);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(c.file.empty() ? o.out : get(c.file), program);
  }
  EXPECT_FALSE(exists("a.js"));
}

// ---- verbose dumps --------------------------------------------------------------

TEST_F(Tarnwick, VerboseDumpsFiveStagesOnlyWithV) {
  std::string program = expected();
  for (const char* v : {"-v", "--verbose"}) {
    Outcome o = tw({v});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, program);
    EXPECT_EQ(dump_titles(o.err), std::vector<std::string>(std::begin(kTitles), std::end(kTitles)));
    EXPECT_EQ(o.err.rfind("\n" + kTitles[0] + "\n" + kRule + "\nProgram\n", 0), 0u) << o.err;
  }
  EXPECT_EQ(tw({}).err, "");
}

TEST_F(Tarnwick, NoDumpBeforeAPragmaError) {
  Outcome o = tw({"-v", "-o", "out.js"}, std::string("x = \0;", 6));
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "tarnwick: parse: An error occured in parsing process #f\n");
  EXPECT_FALSE(exists("out.js"));
}

// The CPS transformation rejects `with`: the parse and the normal form
// are dumped, then the one line of the error.
TEST_F(Tarnwick, TwoDumpsBeforeACpsError) {
  Outcome o = tw({"-v"}, "with (o) { x; }");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(dump_titles(o.err), std::vector<std::string>(std::begin(kTitles), std::begin(kTitles) + 2));
  std::vector<std::string> lines = lines_of(o.err);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().rfind("tarnwick: ", 0), 0u) << lines.back();
}

TEST_F(Tarnwick, DumpsStayLinearInDepth) {
  // Nested blocks: with two spaces per level all the way down, the dumps
  // of a tree twice as deep would take four times the room.  Each block
  // becomes several levels of the CPS tree.
  auto dumped = [&](size_t depth) {
    Outcome o = tw({"-v"}, std::string(depth, '{') + std::string(depth, '}'));
    EXPECT_EQ(o.status, 0) << o.err.substr(o.err.size() - std::min<size_t>(o.err.size(), 300));
    EXPECT_NE(o.err.find(std::string(80, ' ') + "@41 "), std::string::npos);
    return o.err.size();
  };
  size_t shallow = dumped(3000), deep = dumped(6000);
  EXPECT_LT(deep, shallow * 5 / 2) << shallow << " bytes, then " << deep;
}

// ---- failures ----------------------------------------------------------------------

TEST_F(Tarnwick, FailuresGiveOneLineAndStatusOne) {
  put("bad.js", kBad);
  put("keep.js", "old text");
  ::mkdir(path("dir").c_str(), 0755);
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"-i", "bad.js", "-o", "keep.js"}, "tarnwick: bad.js:2:5: parser: unexpected token:  (SEMICOLON . #\\;)\n"},
      {{"-i", "bad.js", "-o", "new.js"}, "tarnwick: bad.js:2:5: parser: unexpected token:  (SEMICOLON . #\\;)\n"},
      {{"-i", "nope.js", "-o", "keep.js"},
       "tarnwick: open-input-file: Can't open file for input: No such file or directory \"nope.js\"\n"},
      {{"-i", "nope.js", "-o", "new.js"},
       "tarnwick: open-input-file: Can't open file for input: No such file or directory \"nope.js\"\n"},
      {{"-i", "dir", "-o", "keep.js"}, "tarnwick: open-input-file: Can't open file for input: Is a directory \"dir\"\n"},
      {{"-i", "keep.js", "-o", "dir"}, "tarnwick: open-output-file: Can't open file for output: Is a directory \"dir\"\n"},
      {{"-o", "nodir/new.js"},
       "tarnwick: open-output-file: Can't open file for output: No such file or directory \"nodir/new.js\"\n"},
      // An output that cannot be made is refused before the compile.
      {{"-i", "bad.js", "-o", "nodir/new.js"},
       "tarnwick: open-output-file: Can't open file for output: No such file or directory \"nodir/new.js\"\n"},
      {{"-i", "bad.js", "-o", "keep.js/new.js"},
       "tarnwick: open-output-file: Can't open file for output: Not a directory \"keep.js/new.js\"\n"},
      {{"-i", "bad.js", "-o", "/dev/fd/9"},
       "tarnwick: open-output-file: Can't open file for output: Bad file descriptor \"/dev/fd/9\"\n"},
      {{"-i", "bad.js", "-o", "/dev/stdin"},
       "tarnwick: open-output-file: Can't open file for output: Bad file descriptor \"/dev/stdin\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.args.back());
    Outcome o = tw(c.args);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, c.err);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(get("keep.js"), "old text");
    EXPECT_FALSE(exists("new.js"));
    // No temporary file is left behind.
    EXPECT_EQ(listing(), (std::vector<std::string>{"bad.js", "dir", "keep.js"}));
  }
  // From the standard input the place names it.
  EXPECT_EQ(tw({}, kBad).err, "tarnwick: stdin:2:5: parser: unexpected token:  (SEMICOLON . #\\;)\n");
  // A standard input that cannot be read says why.
  Invocation closed{{"-o", "new.js"}};
  closed.no_stdin = true;
  Invocation a_dir{{"-o", "new.js"}};
  a_dir.stdin_file = "dir";
  for (const auto& [inv, reason] : {std::pair{closed, "Bad file descriptor"}, std::pair{a_dir, "Is a directory"}}) {
    Outcome o = tw_with(inv);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, std::string("tarnwick: open-input-stdin: Can't read standard input: ") + reason + " \"stdin\"\n");
    EXPECT_FALSE(exists("new.js"));
  }
  // Files that may not be read or written (root may do anything).
  if (::geteuid() != 0) {
    put("secret.js", kProgram);
    ::chmod(path("secret.js").c_str(), 0);
    Outcome o = tw({"-i", "secret.js"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "tarnwick: open-input-file: Can't open file for input: Permission denied \"secret.js\"\n");
    ::chmod(path("keep.js").c_str(), 0444);
    o = tw({"-o", "keep.js"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "tarnwick: open-output-file: Can't open file for output: Permission denied \"keep.js\"\n");
    EXPECT_EQ(get("keep.js"), "old text");
  }
}

TEST_F(Tarnwick, InputAndOutputMayNotBeTheSameFile) {
  put("a.js", kProgram);
  ::mkdir(path("sub").c_str(), 0755);
  ASSERT_EQ(::symlink("a.js", path("link.js").c_str()), 0);
  ASSERT_EQ(::link(path("a.js").c_str(), path("hard.js").c_str()), 0);
  for (const char* out : {"a.js", "./sub/../a.js", "link.js", "hard.js"}) {
    SCOPED_TRACE(out);
    Outcome o = tw({"-i", "a.js", "-o", out});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, std::string("tarnwick: -o: The output file is the input file \"") + out + "\"\n");
    EXPECT_EQ(get("a.js"), kProgram);
  }
  Invocation from_stdin{{"-o", "a.js"}};
  from_stdin.stdin_file = "a.js";
  EXPECT_EQ(tw_with(from_stdin).status, 1);
  EXPECT_EQ(get("a.js"), kProgram);
  EXPECT_TRUE(is_symlink(path("link.js")));
}

TEST_F(Tarnwick, ReplacesRegularFilesAndFollowsSymlinks) {
  std::string program = expected();
  put("old.js", "old text");
  ::chmod(path("old.js").c_str(), 0640);
  put("target.js", "old text");
  ASSERT_EQ(::symlink("target.js", path("link.js").c_str()), 0);
  ASSERT_EQ(::symlink("made.js", path("dangling.js").c_str()), 0);
  for (const char* out : {"old.js", "link.js", "dangling.js"}) EXPECT_EQ(tw({"-o", out}).status, 0) << out;
  EXPECT_EQ(get("old.js"), program);
  struct stat st;
  ASSERT_EQ(::stat(path("old.js").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_TRUE(is_symlink(path("link.js")));
  EXPECT_EQ(get("target.js"), program);
  EXPECT_TRUE(is_symlink(path("dangling.js")));
  EXPECT_EQ(get("made.js"), program);

  // A failed compile leaves the link and its target alone.
  put("target.js", "old text");
  EXPECT_EQ(tw({"-o", "link.js"}, kBad).status, 1);
  EXPECT_TRUE(is_symlink(path("link.js")));
  EXPECT_EQ(get("target.js"), "old text");
  EXPECT_EQ(listing(), (std::vector<std::string>{"dangling.js", "link.js", "made.js", "old.js", "target.js"}));
}

ino_t inode_of(const std::string& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_ino;
}

TEST_F(Tarnwick, NamesOfOpenDescriptorsAreWrittenThroughThem) {
  std::string program = expected();
  ASSERT_EQ(::symlink("/dev/stdout", path("to-stdout").c_str()), 0);
  // The standard output appends to a log: the program is added to it, the
  // log is neither replaced nor, on a failure, touched.
  struct Case {
    std::string out;
    std::string input;
    std::string log;
  } cases[] = {
      {"/dev/stdout", kProgram, "log\n" + program},
      {"/dev/fd/1", kProgram, "log\n" + program},
      {"/proc/self/fd/1", kProgram, "log\n" + program},
      {"to-stdout", kProgram, "log\n" + program},
      {"/dev/stdout", kBad, "log\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    put("log.txt", "log\n");
    ino_t before = inode_of(path("log.txt"));
    Invocation inv{{"-o", c.out}, c.input};
    inv.stdout_file = path("log.txt");
    inv.stdout_append = true;
    Outcome o = tw_with(inv);
    EXPECT_EQ(o.status, c.input == kProgram ? 0 : 1) << o.err;
    EXPECT_EQ(get("log.txt"), c.log);
    EXPECT_EQ(inode_of(path("log.txt")), before);
  }
  // The standard error, after what was said on it.
  Outcome o = tw({"-v", "-o", "/dev/stderr"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err.substr(o.err.size() - std::min(o.err.size(), program.size())), program);
  EXPECT_EQ(dump_titles(o.err).size(), 5u);
  // A pipe.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  Invocation piped{{"-o", "/dev/stdout"}, kProgram};
  piped.stdout_fd = fds[1];
  o = tw_with(piped);
  ::close(fds[1]);
  std::string got;
  char buf[4096];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(got, program);
  // Appending to the input file through the descriptor is refused as -o
  // naming it is.
  put("in.js", kProgram);
  Invocation same{{"-i", "in.js", "-o", "/dev/stdout"}};
  same.stdout_file = path("in.js");
  same.stdout_append = true;
  o = tw_with(same);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "tarnwick: -o: The output file is the input file \"/dev/stdout\"\n");
  EXPECT_EQ(get("in.js"), kProgram);
}

TEST_F(Tarnwick, FilesThatRenamingWouldChangeAreWrittenInPlace) {
  std::string program = expected();
  bool root = ::geteuid() == 0;
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);  // for the run as nobody
  struct Case {
    std::string name;
    std::string out;
    bool in_place;      // the file keeps its inode
    bool unprivileged;  // run as nobody when the tests run as root
  };
  std::vector<Case> cases = {{"alone", "plain.js", false, false}, {"hard link", "linked.js", true, false}};
  put("plain.js", "old text");
  put("linked.js", "old text");
  ASSERT_EQ(::link(path("linked.js").c_str(), path("other-link.js").c_str()), 0);
  // A writable file in a directory that may not be written.
  ::mkdir(path("ro").c_str(), 0755);
  put("ro/out.js", "old text");
  if (root) {
    ASSERT_EQ(::chown(path("ro").c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown(path("ro/out.js").c_str(), kNobody, kNobody), 0);
  }
  ASSERT_EQ(::chmod(path("ro").c_str(), 0555), 0);
  cases.push_back({"read-only directory", "ro/out.js", true, true});
  if (root) {
    // Another owner and group than a new file of this process would get.
    put("theirs.js", "old text");
    ASSERT_EQ(::chown(path("theirs.js").c_str(), kNobody, kNobody), 0);
    cases.push_back({"other owner", "theirs.js", true, false});
    // In a setgid directory a new file gets the directory's group: a file
    // of that group is replaced as usual.
    ::mkdir(path("sg").c_str(), 0755);
    ASSERT_EQ(::chown(path("sg").c_str(), 0, kNobody), 0);
    ASSERT_EQ(::chmod(path("sg").c_str(), 02775), 0);
    put("sg/out.js", "old text");
    ASSERT_EQ(::chown(path("sg/out.js").c_str(), 0, kNobody), 0);
    cases.push_back({"setgid directory", "sg/out.js", false, false});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct stat before {}, after {};
    ASSERT_EQ(::stat(path(c.out).c_str(), &before), 0);
    Invocation inv{{"-o", c.out}, kProgram};
    inv.unprivileged = c.unprivileged;
    Outcome o = tw_with(inv);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(get(c.out), program);
    ASSERT_EQ(::stat(path(c.out).c_str(), &after), 0);
    EXPECT_EQ(after.st_ino == before.st_ino, c.in_place);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode, before.st_mode);
  }
  EXPECT_EQ(get("other-link.js"), program);
  // A new file there is refused before the compile.
  Invocation fresh{{"-o", "ro/new.js"}, kBad};
  fresh.unprivileged = true;
  Outcome o = tw_with(fresh);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "tarnwick: open-output-file: Can't open file for output: Permission denied \"ro/new.js\"\n");
  EXPECT_FALSE(exists("ro/new.js"));
  ::chmod(path("ro").c_str(), 0755);
}

// The temporary output file exists only while the finished program is
// written: the run is stopped as soon as the file appears, so that the
// signal surely comes while it exists.
TEST_F(Tarnwick, ASignalWhileTheTemporaryFileExistsRemovesIt) {
  // Long enough to be stopped with room to spare, even on a loaded
  // machine and compiled in parts; the signal ends it long before it is
  // done.
#if defined(__SANITIZE_ADDRESS__)
  const std::string input = repeat("x = x + 1;\n", 30000);
#else
  const std::string input = repeat("x = x + 1;\n", 300000);
#endif
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, dir_.c_str(), IN_CREATE), 0);
    Invocation inv{{"-o", "out.js"}, input};
    pid_t pid = start(TW_TARNWICK, inv);
    bool stopped = false;
    alignas(inotify_event) char buf[4096];
    while (!stopped) {
      struct pollfd p {watch, POLLIN, 0};
      if (::poll(&p, 1, 60000) <= 0) break;
      ssize_t n = ::read(watch, buf, sizeof buf);
      for (ssize_t at = 0; at < n;) {
        auto* ev = reinterpret_cast<inotify_event*>(buf + at);
        if (!stopped && ev->len > 0 && std::string(ev->name).rfind(".tarnwick-", 0) == 0) {
          ::kill(pid, SIGSTOP);
          int ws;
          ::waitpid(pid, &ws, WUNTRACED);
          stopped = true;
        }
        at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
      }
    }
    ::close(watch);
    ASSERT_TRUE(stopped);
    auto temporaries = [&] {
      int count = 0;
      for (const std::string& name : listing()) count += name.rfind(".tarnwick-", 0) == 0;
      return count;
    };
    ASSERT_EQ(temporaries(), 1) << "stopped too late";
    ::kill(pid, sig);
    ::kill(pid, SIGCONT);
    Outcome o = finish(pid, inv);
    EXPECT_EQ(o.signal, sig) << o.status << " " << o.err;
    EXPECT_EQ(temporaries(), 0);
    EXPECT_FALSE(exists("out.js"));
  }
}

TEST_F(Tarnwick, FifoIsWrittenOnlyOnSuccessAndNeverRemoved) {
  std::string program = expected();
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("fifo", path("to-fifo").c_str()), 0);
  // A failure must not open the FIFO (that would block with no reader).
  for (const char* out : {"fifo", "to-fifo"}) {
    Outcome o = tw({"-o", out}, kBad);
    EXPECT_EQ(o.status, 1) << out;
    EXPECT_EQ(o.err_lines(), 1);
  }
  struct stat st;
  ASSERT_EQ(::stat(path("fifo").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_TRUE(is_symlink(path("to-fifo")));

  std::string got;
  std::thread reader([&] {
    int fd = ::open(path("fifo").c_str(), O_RDONLY);
    char buf[4096];
    for (ssize_t n; fd >= 0 && (n = ::read(fd, buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
    if (fd >= 0) ::close(fd);
  });
  Outcome o = tw({"-o", "to-fifo"});
  // Should the compiler never have opened it, this frees the reader.
  int unblock = ::open(path("fifo").c_str(), O_WRONLY | O_NONBLOCK);
  if (unblock >= 0) ::close(unblock);
  reader.join();
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(got, program);
  ASSERT_EQ(::stat(path("fifo").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(Tarnwick, FailedWritesAreErrors) {
  // A full device, through a name, a symlink and the standard output.
  if (::access("/dev/full", W_OK) == 0) {
    ASSERT_EQ(::symlink("/dev/full", path("full").c_str()), 0);
    const std::string reason = "Can't write the output: No space left on device";
    struct Case {
      Invocation inv;
      std::string err;
    } cases[] = {
        {{{"-o", "/dev/full"}, kProgram}, "tarnwick: write: " + reason + " \"/dev/full\"\n"},
        {{{"-o", "full"}, kProgram}, "tarnwick: write: " + reason + " \"full\"\n"},
        {{{}, kProgram, "", "/dev/full"}, "tarnwick: write: " + reason + " \"stdout\"\n"},
        {{{"--version"}, "", "", "/dev/full"}, "tarnwick: write: " + reason + " \"stdout\"\n"},
    };
    for (const Case& c : cases) {
      Outcome o = tw_with(c.inv);
      EXPECT_EQ(o.status, 1);
      EXPECT_EQ(o.err, c.err);
    }
    EXPECT_TRUE(is_symlink(path("full")));
  }
  // A pipe whose reader has gone.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  Invocation closed{{}, kProgram};
  closed.stdout_fd = fds[1];
  Outcome o = tw_with(closed);
  ::close(fds[1]);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "tarnwick: write: Can't write the output: Broken pipe \"stdout\"\n");
}

// ---- robustness -------------------------------------------------------------------

// Under the sanitizers the compiler runs some ten times slower and needs
// five times the memory: the release build takes the full depth.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kDeep = 5000;
#else
constexpr size_t kDeep = 100000;
#endif

TEST_F(Tarnwick, DeepInputsCompileOrFailCleanly) {
  std::vector<Nesting> inputs = deep_inputs(kDeep);
  inputs.push_back({"statements", repeat("x = f(x);\n", kDeep)});
  inputs.push_back({"past the nesting limit", repeat("(", 600000) + "x" + repeat(")", 600000)});
  for (const auto& in : inputs) {
    SCOPED_TRACE(in.name);
    Outcome o = tw({"-o", "out.js"}, in.source);
    if (o.status == 0) {
      EXPECT_EQ(o.err, "");
      EXPECT_TRUE(exists("out.js"));
    } else {
      EXPECT_EQ(o.status, 1);
      EXPECT_EQ(o.err_lines(), 1) << o.err.substr(0, 300);
      EXPECT_EQ(o.err.rfind("tarnwick: ", 0), 0u) << o.err.substr(0, 300);
      EXPECT_FALSE(exists("out.js"));
    }
    ::unlink(path("out.js").c_str());
  }
}

// Where 4 GiB of address space cannot be had, a smaller big stack still
// takes a long statement list (the 8 MB main stack does not).  The
// sanitizers need more address space than the limit leaves.
#if !defined(__SANITIZE_ADDRESS__)
TEST_F(Tarnwick, LongProgramCompilesUnderAnAddressSpaceLimit) {
  put("flat.js", repeat("x = x + 1;\n", 50000));
  std::string script = std::string("ulimit -v 3000000 && exec ") + TW_TARNWICK + " -i flat.js -o out.js";
  Outcome o = run("/bin/sh", {{"-c", script}});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_TRUE(exists("out.js"));
}
#endif

}  // namespace
}  // namespace tarnwick::testing_support
