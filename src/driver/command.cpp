#include "driver/command.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory>
#include <new>

#include "core/arena.h"
#include "core/list.h"
#include "core/stack.h"

namespace tarnwick {

namespace {

// Reports longer than this are cut (an error's object can be a whole tree).
constexpr size_t kMaxReport = 4000;

bool is_stdio_name(const std::optional<std::string>& file) { return !file || *file == "-"; }

[[noreturn]] void cannot_open(const std::string& name, int err) {
  raise("open-output-file", std::string("Can't open file for output: ") + std::strerror(err), make_string(name));
}

void close_fd(int fd, const std::string& name) {
  if (::close(fd) != 0 && errno != EINTR) raise_write_error(name, errno);
}

std::string dir_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The descriptor that an output name stands for, by the name's form alone
// (/dev/stdout, /dev/stderr, /dev/stdin, /dev/fd/N, /proc/self/fd/N), or
// -1.  Such a name is written through the descriptor this process holds,
// never looked up: the file behind it may be a pipe, or one opened for
// appending.
int descriptor_of(const std::string& path) {
  if (path == "/dev/stdin") return 0;
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  std::string_view digits;
  for (std::string_view dir : {"/dev/fd/", "/proc/self/fd/"})
    if (path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0)
      digits = std::string_view(path).substr(dir.size());
  if (digits.empty() || digits.size() > 9) return -1;
  int fd = 0;
  for (char ch : digits) {
    if (ch < '0' || ch > '9') return -1;
    fd = fd * 10 + (ch - '0');
  }
  return fd;
}

// How the text reaches an output.
enum class Way {
  kDescriptor,  // a descriptor already open: written like the standard output
  kRename,      // a temporary file in the same directory, renamed over the name
  kInPlace,     // an existing regular file, truncated and written
  kSpecial,     // a device, a FIFO or a socket: opened and written, never removed
};

// Where the bytes for an output name go: the name with every symlink on
// its last component followed (the directories on the way are the
// system's business), what is there now, and the way to write it.
struct OutputPath {
  std::string path;
  bool exists = false;
  struct stat st {};
  int fd = -1;  // for kDescriptor
  Way way = Way::kRename;
};

// Whether this process may write the file, or make files in the
// directory (`mode` W_OK | X_OK); else the reason in `err`.
bool may_write(const std::string& path, int* err, int mode = W_OK) {
  if (::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0) return true;
  *err = errno;
  return false;
}

// Renaming a new file over an existing one keeps its text and mode but
// not its inode (other hard links keep the old text), its owner or its
// group, and needs a directory that may be written: where any of that
// matters the file is written in place instead.
bool rename_keeps_file(const OutputPath& o) {
  std::string dir = dir_of(o.path);
  struct stat dst;
  int err;
  if (::stat(dir.c_str(), &dst) != 0 || !may_write(dir, &err, W_OK | X_OK)) return false;
  gid_t new_gid = (dst.st_mode & S_ISGID) ? dst.st_gid : ::getegid();
  return o.st.st_nlink == 1 && o.st.st_uid == ::geteuid() && o.st.st_gid == new_gid;
}

// Resolves an output name and decides how it is written; refuses what
// cannot be written (a descriptor not open for writing, a directory, a
// file that may not be written, a new file in a directory that does not
// exist or may not be written).
OutputPath plan_output(const std::string& name) {
  OutputPath o;
  o.path = name;
  for (int links = 0;; ++links) {
    if ((o.fd = descriptor_of(o.path)) >= 0) {
      int flags = ::fcntl(o.fd, F_GETFL);
      if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY || ::fstat(o.fd, &o.st) != 0) cannot_open(name, EBADF);
      o.exists = true;
      o.way = Way::kDescriptor;
      return o;
    }
    if (::lstat(o.path.c_str(), &o.st) != 0) {
      if (errno != ENOENT) cannot_open(name, errno);
      break;
    }
    if (!S_ISLNK(o.st.st_mode)) {
      o.exists = true;
      break;
    }
    if (links == 40) cannot_open(name, ELOOP);
    char target[PATH_MAX];
    ssize_t n = ::readlink(o.path.c_str(), target, sizeof target);
    if (n < 0) cannot_open(name, errno);
    if (static_cast<size_t>(n) == sizeof target) cannot_open(name, ENAMETOOLONG);
    std::string t(target, static_cast<size_t>(n));
    o.path = t[0] == '/' ? t : dir_of(o.path) + "/" + t;
  }
  int err;
  if (!o.exists) {
    std::string dir = dir_of(o.path);
    struct stat dst;
    if (::stat(dir.c_str(), &dst) != 0) cannot_open(name, errno);
    if (!S_ISDIR(dst.st_mode)) cannot_open(name, ENOTDIR);
    if (!may_write(dir, &err, W_OK | X_OK)) cannot_open(name, err);
    o.way = Way::kRename;
  } else if (S_ISDIR(o.st.st_mode)) {
    cannot_open(name, EISDIR);
  } else if (S_ISREG(o.st.st_mode)) {
    if (!may_write(o.path, &err)) cannot_open(name, err);
    o.way = rename_keeps_file(o) ? Way::kRename : Way::kInPlace;
  } else {
    o.way = Way::kSpecial;
  }
  return o;
}

mode_t new_file_mode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The temporary file of the output while it exists: a signal that would
// end the process removes it first.  Only async-signal-safe calls touch
// it from the handler.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
char temp_path[PATH_MAX + 64];
volatile sig_atomic_t temp_exists = 0;

extern "C" void remove_temp_and_end(int sig) {
  if (temp_exists) ::unlink(temp_path);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// Installs the handler for the life of one temporary file; a signal that
// the process ignores stays ignored.
class TempFileWatch {
 public:
  TempFileWatch() {
    struct sigaction sa {};
    sa.sa_handler = remove_temp_and_end;
    sigemptyset(&sa.sa_mask);
    for (int sig : kEndingSignals) sigaddset(&sa.sa_mask, sig);
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
      ::sigaction(kEndingSignals[i], nullptr, &saved_[i]);
      if (saved_[i].sa_handler != SIG_IGN) ::sigaction(kEndingSignals[i], &sa, nullptr);
    }
  }
  ~TempFileWatch() {
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) ::sigaction(kEndingSignals[i], &saved_[i], nullptr);
    temp_exists = 0;
  }
  TempFileWatch(const TempFileWatch&) = delete;
  TempFileWatch& operator=(const TempFileWatch&) = delete;

 private:
  struct sigaction saved_[std::size(kEndingSignals)];
};

// A regular file, or none yet: the text goes to a temporary file in the
// same directory, which then replaces it (with its permissions).  The
// temporary file is made while a TempFileWatch lives: its descriptor, or
// -1 with errno set.
int make_temporary(const OutputPath& o, const std::string& cmd, std::string& tmp) {
  tmp = dir_of(o.path) + "/." + cmd + "-XXXXXX";
  if (tmp.size() >= sizeof temp_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(temp_path, tmp.c_str(), tmp.size() + 1);
  int fd = ::mkostemp(temp_path, O_CLOEXEC);
  if (fd < 0) return -1;
  temp_exists = 1;
  tmp = temp_path;
  // Best effort: a temporary file that keeps 0600 is still the text.
  (void)::fchmod(fd, o.exists ? (o.st.st_mode & 07777) : new_file_mode());
  return fd;
}

// The rest of the text into the temporary file, which then replaces the
// file; on any failure the temporary file is removed.
void commit_temporary(int fd, const std::string& tmp, const OutputPath& o, std::string_view text,
                      const std::string& name) {
  try {
    write_all(fd, text, name);
    int done = fd;
    fd = -1;
    close_fd(done, name);
    if (::rename(tmp.c_str(), o.path.c_str()) != 0) raise_write_error(name, errno);
  } catch (...) {
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    throw;
  }
}

void replace_regular(const OutputPath& o, std::string_view text, const std::string& name, const std::string& cmd) {
  TempFileWatch watch;
  std::string tmp;
  int fd = make_temporary(o, cmd, tmp);
  if (fd < 0) cannot_open(name, errno);
  commit_temporary(fd, tmp, o, text, name);
}

// The output that Command::open_output streams into its temporary file
// (one at a time, as there is one temporary file's name for the signals).
struct Stream {
  TempFileWatch watch;
  std::string tmp;
  OutputPort* port = nullptr;
};
std::unique_ptr<Stream> stream;

// The buffer's size at which a streamed output is written out.
constexpr size_t kStreamChunk = size_t{1} << 20;

// A file written where it is: a device, a FIFO or a socket (never created
// or removed), or a regular file truncated first (`flags` O_TRUNC).
void write_into(const OutputPath& o, std::string_view text, const std::string& name, int flags) {
  int fd;
  do {
    fd = ::open(o.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | flags);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) cannot_open(name, errno);
  try {
    write_all(fd, text, name);
  } catch (...) {
    ::close(fd);
    throw;
  }
  close_fd(fd, name);
}

// Keeps a report on one line.
std::string one_line(std::string_view s) {
  std::string r;
  r.reserve(std::min(s.size(), kMaxReport) + 8);
  for (char ch : s) {
    if (r.size() >= kMaxReport) {
      r += "...";
      break;
    }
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

}  // namespace

Command::Command(std::string_view name, OutputPort* std_out, OutputPort* std_err)
    : name_(name), out_(std_out), err_(std_err) {}

int Command::run(const std::function<int()>& body) {
  ::signal(SIGPIPE, SIG_IGN);
  int status = kFailureStatus;
  auto guarded = [&](const std::function<void()>& step) {
    try {
      step();
      return true;
    } catch (const Error& e) {
      report(e);
    } catch (const std::bad_alloc&) {
      report("out of memory");
    } catch (const std::exception& e) {
      report(e.what());
    }
    return false;
  };
  // Reported on the big stack too: writing out an error's object recurses.
  // The signals that end the process are taken by the thread that does
  // the work, so that the removal of a temporary file (TempFileWatch)
  // comes before any further step of the work.
  sigset_t ending, saved;
  sigemptyset(&ending);
  for (int sig : kEndingSignals) sigaddset(&ending, sig);
  pthread_sigmask(SIG_BLOCK, &ending, &saved);
  bool ok = false;
  run_on_big_stack([&] {
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    ok = guarded([&] { status = body(); });
    if (!ok) discard_stream();
  });
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  if (!guarded([&] { out_->flush(); }) || !ok) status = kFailureStatus;
  try {
    err_->flush();
  } catch (const Error&) {
  }
  return status;
}

InputPort* Command::read_input(const std::optional<std::string>& file) {
  struct stat st;
  if (is_stdio_name(file)) {
    in_ = open_input_stdin();
    in_known_ = ::fstat(0, &st) == 0;
  } else {
    in_ = open_input_file(*file);
    in_known_ = ::stat(file->c_str(), &st) == 0;
  }
  if (in_known_) {
    in_dev_ = st.st_dev;
    in_ino_ = st.st_ino;
  }
  return in_;
}

void Command::check_output(const std::optional<std::string>& file) {
  if (is_stdio_name(file)) return;
  OutputPath o = plan_output(*file);
  // A terminal or a device such as the null device may stand for both.
  if (o.exists && in_known_ && o.st.st_dev == in_dev_ && o.st.st_ino == in_ino_ && !S_ISCHR(o.st.st_mode))
    raise("-o", "The output file is the input file", make_string(*file));
}

void Command::write_output(const std::optional<std::string>& file, std::string_view text) {
  if (is_stdio_name(file)) {
    if (out_->fd < 0) {
      out_->write(text);
      return;
    }
    out_->flush();
    write_all(out_->fd, text, out_->name);
    return;
  }
  OutputPath o = plan_output(*file);
  switch (o.way) {
    case Way::kDescriptor:
      // What was said on the stream before goes first.
      if (o.fd == out_->fd) out_->flush();
      if (o.fd == err_->fd) err_->flush();
      write_all(o.fd, text, *file);
      break;
    case Way::kRename:
      replace_regular(o, text, *file, name_);
      break;
    case Way::kInPlace:
      write_into(o, text, *file, O_TRUNC);
      break;
    case Way::kSpecial:
      write_into(o, text, *file, 0);
      break;
  }
}

OutputPort* Command::open_output(const std::optional<std::string>& file) {
  if (is_stdio_name(file) || stream) return open_output_string();
  OutputPath o = plan_output(*file);
  if (o.way != Way::kRename) return open_output_string();
  auto s = std::make_unique<Stream>();
  int fd = make_temporary(o, name_, s->tmp);
  // No temporary file now: the reason is told after the work, as for
  // write_output.
  if (fd < 0) return open_output_string();
  s->port = arena_new<OutputPort>(fd, false, make_string(*file)->chars);
  s->port->spill_at = kStreamChunk;
  s->port->buf.reserve(kStreamChunk + (kStreamChunk >> 2));
  stream = std::move(s);
  return stream->port;
}

void Command::finish_output(const std::optional<std::string>& file, OutputPort* port) {
  if (!stream || port != stream->port) {
    write_output(file, port->str());
    return;
  }
  const int fd = port->fd;
  port->fd = -1;
  port->closed = true;
  if (port->spill_errno != 0) {
    ::close(fd);
    ::unlink(stream->tmp.c_str());
    stream.reset();
    raise_write_error(*file, port->spill_errno);
  }
  std::unique_ptr<Stream> s = std::move(stream);
  OutputPath o;
  try {
    o = plan_output(*file);
  } catch (...) {
    ::close(fd);
    ::unlink(s->tmp.c_str());
    throw;
  }
  if (o.way == Way::kRename) {
    commit_temporary(fd, s->tmp, o, port->str(), *file);
    return;
  }
  // The file changed meanwhile so that it is written another way: the
  // whole text from the temporary file, which then goes.
  std::string text;
  char chunk[1 << 16];
  ssize_t n = ::lseek(fd, 0, SEEK_SET) == 0 ? 1 : -1;
  while (n > 0) {
    n = ::read(fd, chunk, sizeof chunk);
    if (n > 0) text.append(chunk, static_cast<size_t>(n));
    if (n < 0 && errno == EINTR) n = 1;
  }
  const int read_errno = errno;
  ::close(fd);
  ::unlink(s->tmp.c_str());
  // A text that could not be read back whole is never written as if it were.
  if (n < 0) raise_write_error(*file, read_errno);
  text += port->str();
  write_output(file, text);
}

void Command::discard_stream() {
  if (!stream) return;
  ::close(stream->port->fd);
  stream->port->fd = -1;
  ::unlink(stream->tmp.c_str());
  stream.reset();
}

std::string Command::place(const Error& e) const {
  Value loc = e.location;
  if (!loc.is_pair() || !cdr(loc).is_pair() || !cddr(loc).is_pair()) return "";
  Value name = cadr(loc);
  Value pos = caddr(loc);
  if (!pos.is_int()) return "";
  std::string file = name.is_string() ? std::string(name.as_string()->view()) : display_value(name);
  if (in_ == nullptr) return file + ": ";
  // The position is the one just after the offending token.
  size_t at = static_cast<size_t>(pos.as_int() > 0 ? pos.as_int() - 1 : 0);
  LineCol lc = line_col(std::string_view(in_->buf, in_->len), at);
  return file + ":" + std::to_string(lc.line) + ":" + std::to_string(lc.col) + ": ";
}

void Command::report(const Error& e) { report(place(e) + e.describe()); }

void Command::report(std::string_view text) {
  err_->write(name_);
  err_->write(": ");
  err_->write(one_line(text));
  err_->put('\n');
  try {
    err_->flush();
  } catch (const Error&) {
    // Nowhere left to say it; the exit status still tells.
  }
}

}  // namespace tarnwick
