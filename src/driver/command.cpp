#include "driver/command.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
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

// Where the bytes for an output name go: the name with every symlink on
// its last component followed (the directories on the way are the
// system's business), and what is there now.
struct OutputPath {
  std::string path;
  bool exists = false;
  struct stat st {};
};

OutputPath resolve_output(const std::string& name) {
  OutputPath o;
  o.path = name;
  for (int links = 0;; ++links) {
    if (::lstat(o.path.c_str(), &o.st) != 0) {
      if (errno != ENOENT) cannot_open(name, errno);
      return o;
    }
    if (!S_ISLNK(o.st.st_mode)) {
      o.exists = true;
      return o;
    }
    if (links == 40) cannot_open(name, ELOOP);
    char target[PATH_MAX];
    ssize_t n = ::readlink(o.path.c_str(), target, sizeof target);
    if (n < 0) cannot_open(name, errno);
    if (static_cast<size_t>(n) == sizeof target) cannot_open(name, ENAMETOOLONG);
    std::string t(target, static_cast<size_t>(n));
    o.path = t[0] == '/' ? t : dir_of(o.path) + "/" + t;
  }
}

// A file that may not be written is not replaced either.
void check_writable(const OutputPath& o, const std::string& name) {
  if (o.exists && S_ISREG(o.st.st_mode) && ::access(o.path.c_str(), W_OK) != 0) cannot_open(name, errno);
}

mode_t new_file_mode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A regular file, or none yet: the text goes to a temporary file in the
// same directory, which then replaces it (with its permissions).
int open_temporary(const OutputPath& o, std::string& tmp, const std::string& cmd) {
  tmp = dir_of(o.path) + "/." + cmd + "-XXXXXX";
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  // Best effort: a temporary file that keeps 0600 is still the text.
  if (fd >= 0) (void)::fchmod(fd, o.exists ? (o.st.st_mode & 07777) : new_file_mode());
  return fd;
}

// Writes the rest of the text, closes the temporary file and renames it
// over the file; on any failure the temporary file is removed.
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
  std::string tmp;
  int fd = open_temporary(o, tmp, cmd);
  if (fd < 0) cannot_open(name, errno);
  commit_temporary(fd, tmp, o, text, name);
}

// A device, a FIFO or a socket: written in place, never created or removed.
void write_special(const OutputPath& o, std::string_view text, const std::string& name) {
  int fd;
  do {
    fd = ::open(o.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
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
  bool ok = false;
  run_on_big_stack([&] { ok = guarded([&] { status = body(); }); });
  if (!ok) discard_stream();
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
  OutputPath o = resolve_output(*file);
  if (!o.exists) return;
  if (S_ISDIR(o.st.st_mode)) cannot_open(*file, EISDIR);
  check_writable(o, *file);
  // A terminal or a device such as the null device may stand for both.
  if (in_known_ && o.st.st_dev == in_dev_ && o.st.st_ino == in_ino_ && !S_ISCHR(o.st.st_mode))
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
  OutputPath o = resolve_output(*file);
  check_writable(o, *file);
  if (!o.exists || S_ISREG(o.st.st_mode))
    replace_regular(o, text, *file, name_);
  else
    write_special(o, text, *file);
}

// The buffer's size at which a streamed output is written out.
constexpr size_t kStreamChunk = size_t{1} << 20;

OutputPort* Command::open_output(const std::optional<std::string>& file) {
  if (!is_stdio_name(file)) {
    OutputPath o = resolve_output(*file);
    if (!o.exists || S_ISREG(o.st.st_mode)) {
      std::string tmp;
      int fd = open_temporary(o, tmp, name_);
      if (fd >= 0) {
        stream_tmp_ = tmp;
        stream_ = arena_new<OutputPort>(fd, false, make_string(*file)->chars);
        stream_->spill_at = kStreamChunk;
        stream_->buf.reserve(kStreamChunk + (kStreamChunk >> 2));
        return stream_;
      }
    }
  }
  return open_output_string();
}

void Command::finish_output(const std::optional<std::string>& file, OutputPort* port) {
  if (port != stream_) {
    write_output(file, port->str());
    return;
  }
  OutputPath o = resolve_output(*file);
  check_writable(o, *file);
  const std::string tmp = stream_tmp_;
  const int fd = port->fd;
  stream_ = nullptr;
  stream_tmp_.clear();
  port->fd = -1;
  port->closed = true;
  if (port->spill_errno != 0) {
    ::close(fd);
    ::unlink(tmp.c_str());
    raise_write_error(*file, port->spill_errno);
  }
  commit_temporary(fd, tmp, o, port->str(), *file);
}

void Command::discard_stream() {
  if (stream_ == nullptr) return;
  ::close(stream_->fd);
  ::unlink(stream_tmp_.c_str());
  stream_->fd = -1;
  stream_ = nullptr;
  stream_tmp_.clear();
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
