/*
 * Moves text between file descriptors and memory. Input is read whole before its port is made, so
 * a port needs no descriptor afterwards. Output gathers in a port's buffer and leaves through
 * write_fully, which hands back an errno: flush raises it, while spill and write_large record it
 * and stop the streaming.
 */
#include "core/port.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/arena.h"
#include "core/error.h"

namespace tarnwick {

namespace {

// Reads everything from fd into a buffer that is never freed.
bool slurp(int fd, const char** out, size_t* out_len) {
  size_t cap = 1 << 16, len = 0;
  struct stat st;
  // The extra byte leaves room for the read that reports end of file: 100 bytes give cap 101, so
  // len stops at 100 and nothing is reallocated. The size is only a hint, as the loop runs until
  // read returns 0.
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) cap = static_cast<size_t>(st.st_size) + 1;
  char* buf = static_cast<char*>(std::malloc(cap + 1));
  if (!buf) throw std::bad_alloc();
  for (;;) {
    // Growing first keeps the requested count above zero; a zero-byte read would return 0 and pass
    // for end of file.
    if (len == cap) {
      cap *= 2;
      char* nb = static_cast<char*>(std::realloc(buf, cap + 1));
      if (!nb) throw std::bad_alloc();
      buf = nb;
    }
    ssize_t n = ::read(fd, buf + len, cap - len);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      std::free(buf);
      errno = err;  // the reason, for the caller
      return false;
    }
    if (n == 0) break;
    len += static_cast<size_t>(n);
  }
  buf[len] = '\0';
  *out = buf;
  *out_len = len;
  return true;
}

}  // namespace

InputPort* open_input_file(std::string_view path, std::string_view who) {
  std::string p(path);
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  const char* buf = nullptr;
  size_t len = 0;
  if (fd < 0 || !slurp(fd, &buf, &len)) {
    // The message is built before close, which may overwrite errno.
    std::string msg = std::string("Can't open file for input: ") + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    raise(who, msg, make_string(path));
  }
  ::close(fd);
  return arena_new<InputPort>(make_string(path), buf, len);
}

InputPort* open_input_stdin() {
  const char* buf = nullptr;
  size_t len = 0;
  if (!slurp(0, &buf, &len))
    raise("open-input-stdin", std::string("Can't read standard input: ") + std::strerror(errno), make_string("stdin"));
  return arena_new<InputPort>(make_string("stdin"), buf, len);
}

InputPort* open_input_string(std::string_view name, std::string_view text) {
  // A copy, so the port does not depend on the caller's storage.
  char* buf = static_cast<char*>(arena_alloc(text.size() + 1));
  if (!text.empty()) std::memcpy(buf, text.data(), text.size());
  buf[text.size()] = '\0';
  return arena_new<InputPort>(make_string(name), buf, text.size());
}

void close_input_port(InputPort* p) { p->closed = true; }

void raise_write_error(std::string_view name, int err) {
  raise("write", std::string("Can't write the output: ") + std::strerror(err), make_string(name));
}

int write_fully(int fd, std::string_view text) {
  while (!text.empty()) {
    // A partial write only shortens text, and the loop sends the rest.
    ssize_t w = ::write(fd, text.data(), std::min(text.size(), size_t{1} << 30));
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    text.remove_prefix(static_cast<size_t>(w));
  }
  return 0;
}

void write_all(int fd, std::string_view text, std::string_view name) {
  if (int err = write_fully(fd, text)) raise_write_error(name, err);
}

void OutputPort::flush() {
  if (fd < 0 || buf.empty()) return;
  write_all(fd, buf, name);
  buf.clear();
}

// With 100 bytes held and keep 30, the first 70 are written and erased. After a failure spill_at
// is 0, so spill_if_full does nothing from then on.
void OutputPort::spill(size_t keep) {
  if (fd < 0 || buf.size() <= keep) return;
  const size_t n = buf.size() - keep;
  if (int err = write_fully(fd, std::string_view(buf.data(), n))) {
    spill_at = 0;
    spill_errno = err;
    return;
  }
  buf.erase(0, n);
}

void OutputPort::write_large(std::string_view s) {
  if (spill_at != 0) spill(0);
  // Text still held after the spill must stay ahead of s, so s queues behind it.
  if (spill_at == 0 || !buf.empty()) {
    buf.append(s.data(), s.size());
    return;
  }
  if (int err = write_fully(fd, s)) {
    spill_at = 0;
    spill_errno = err;
    buf.append(s.data(), s.size());
  }
}

OutputPort* open_output_file(std::string_view path, std::string_view who) {
  std::string p(path);
  int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) raise(who, std::string("Can't open file for output: ") + std::strerror(errno), make_string(path));
  return arena_new<OutputPort>(fd, false, make_string(path)->chars);
}

OutputPort* open_output_string() { return arena_new<OutputPort>(-1, false, "string"); }

OutputPort* stdout_port() {
  static OutputPort* p = arena_new<OutputPort>(1, true, "stdout");
  return p;
}

OutputPort* stderr_port() {
  static OutputPort* p = arena_new<OutputPort>(2, true, "stderr");
  return p;
}

// A second close does nothing. closed is set after the flush, so a write that raises leaves the
// port open with its text.
void close_output_port(OutputPort* p) {
  if (p->closed) return;
  p->flush();
  p->closed = true;
  if (p->fd >= 0 && !p->is_stdio) ::close(p->fd);
}

LineCol line_col(std::string_view text, size_t pos) {
  if (pos > text.size()) pos = text.size();
  size_t line = 1, col = 1;
  for (size_t i = 0; i < pos; ++i) {
    char c = text[i];
    if (c == '\n' || (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
      ++line;
      col = 1;
    } else if (c != '\r') {
      ++col;
    }
  }
  return {line, col};
}

}  // namespace tarnwick
