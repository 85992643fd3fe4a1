// Input and output streams.  An input port holds its whole text in memory
// (read once at open) and counts the characters consumed from it; an
// output port collects everything in one buffer that is written to its
// file descriptor on flush and close.
#pragma once

#include <string>
#include <string_view>

#include "core/value.h"

namespace tarnwick {

struct InputPort : Obj {
  BString* name;      // the name the input was opened with
  const char* buf;    // the whole input; lives until the process ends
  size_t len;
  size_t pos = 0;     // characters consumed so far
  bool closed = false;
  InputPort(BString* n, const char* b, size_t l) : Obj(ObjKind::InputPort), name(n), buf(b), len(l) {}
};

// Opening a file that cannot be read raises an Error naming `who`.
InputPort* open_input_file(std::string_view path, std::string_view who = "open-input-file");
InputPort* open_input_stdin();
InputPort* open_input_string(std::string_view name, std::string_view text);
void close_input_port(InputPort* p);

struct OutputPort : Obj {
  std::string buf;
  int fd;              // -1 for a string port
  bool closed = false;
  bool is_stdio;       // standard output or error: never closed for real
  const char* name;    // what a failed write names: the file, "stdout", ...
  OutputPort(int f, bool stdio, const char* n) : Obj(ObjKind::OutputPort), fd(f), is_stdio(stdio), name(n) {}

  // A port that streams: once the buffer holds spill_at bytes (0: never)
  // spill writes all of it to the descriptor but its last `keep` bytes.  A
  // failed write stops the streaming and is kept in spill_errno for the
  // owner to report; the text then stays in the buffer.
  size_t spill_at = 0;
  int spill_errno = 0;

  void put(char c) { buf.push_back(c); }
  void write(std::string_view s) { buf.append(s.data(), s.size()); }
  void write_int(long n) { buf += std::to_string(n); }
  const std::string& str() const { return buf; }
  // Writes the buffer to the descriptor (string ports keep it).
  void flush();
  void spill(size_t keep);
  void spill_if_full(size_t keep) {
    if (spill_at != 0 && buf.size() >= spill_at) spill(keep);
  }
  // A long text at once: a port that streams writes it straight to the
  // descriptor after what it holds, any other keeps it.
  void write_large(std::string_view s);
};

// Writes all of `text` to `fd`; a failure raises ("write" "Can't write the
// output: REASON" name), as does raise_write_error for the errno `err`.
void write_all(int fd, std::string_view text, std::string_view name);
// The same without raising: 0, or the errno of the failed write.
int write_fully(int fd, std::string_view text);
[[noreturn]] void raise_write_error(std::string_view name, int err);

// Creates (truncates) the file at once; raises an Error naming `who` when
// it cannot be opened.
OutputPort* open_output_file(std::string_view path, std::string_view who = "open-output-file");
OutputPort* open_output_string();
OutputPort* stdout_port();
OutputPort* stderr_port();
void close_output_port(OutputPort* p);

// 1-based line and column of a character position in an input text.
struct LineCol {
  size_t line;
  size_t col;
};
LineCol line_col(std::string_view text, size_t pos);

}  // namespace tarnwick
