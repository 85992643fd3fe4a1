// What every command of the compiler needs (tarnwick, js-pp): the work on
// a big stack, the whole input read at once, the output written only once
// everything has succeeded, and one line on the error stream for any
// failure.
//
// The output named by -o is never half-written by a failure and nothing is
// destroyed by one: a name for a descriptor the process holds
// (/dev/stdout, /dev/fd/N, ...) is written through that descriptor, as
// the standard output is.  A new file, or a regular file that stays the
// same file for its users when replaced, gets the text in a temporary
// file of the same directory, renamed over it at the end (a signal that
// ends the process meanwhile removes the temporary file).  A regular file
// with other hard links, another owner or group than a new file would
// get, or in a directory that may not be written, is truncated and
// written in place once the text is ready.  A symlink is followed, so the
// link stays and its target is written.  A device, a FIFO or a socket is
// opened and written only once the whole text is ready, and is never
// deleted.  A failed write, flush or close is an error like any other.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/port.h"

namespace tarnwick {

// The exit status of a mistake on the command line (an unknown argument,
// a missing value).
constexpr int kUsageStatus = 2;
// The exit status of every other failure.
constexpr int kFailureStatus = 1;

class Command {
 public:
  // `name` starts every report ("tarnwick: ...") and names the temporary
  // files.  `std_out` and `std_err` are the standard streams (string ports
  // in tests).
  Command(std::string_view name, OutputPort* std_out, OutputPort* std_err);

  // Runs `body` on a big stack and returns its exit status.  An exception
  // leaving it is reported and gives kFailureStatus.  What `body` left in
  // the buffers of the standard output and error is flushed at the end; a
  // failed flush of the output is a failure too.  SIGPIPE is ignored from the first call on, so that a
  // closed pipe is a failed write and not the end of the process.
  int run(const std::function<int()>& body);

  // The whole input: the file named `file`, or the standard input when
  // there is no name or it is "-".  A file that cannot be opened or read
  // raises an Error with the system's reason and the name.  The input is
  // kept for the places of later reports and for check_output.
  InputPort* read_input(const std::optional<std::string>& file);

  // Refuses, before anything is opened for writing, an output `file` that
  // is the input file (also through another path, a hard link or a
  // symlink), a directory, a file that may not be written, a descriptor
  // not open for writing, or a new file whose directory does not exist or
  // may not be written.  No name and "-" (the standard output) pass.
  void check_output(const std::optional<std::string>& file);

  // Writes `text` as the whole output and closes it: the standard output
  // for no name or "-", else the file named `file` (see above).
  void write_output(const std::optional<std::string>& file, std::string_view text);

  // The port for an output that is made piece by piece, opened before the
  // work: for a regular file (or a name that does not exist yet) one that
  // streams into the temporary file of the same directory that will
  // replace it; otherwise, or when that temporary file cannot be made now,
  // a string port.  finish_output then completes the output as
  // write_output would, with the same errors: the rest of the text, the
  // temporary file renamed over the file; a failed run removes the
  // temporary file.
  OutputPort* open_output(const std::optional<std::string>& file);
  void finish_output(const std::optional<std::string>& file, OutputPort* port);

  // One line on the error stream, flushed: "NAME: FILE:LINE:COL: proc:
  // message object", the place only when the error carries a location
  // (line and column of the offending token's last character in the
  // input).  Line breaks inside are written as \n; a very long line is cut.
  void report(const Error& e);
  void report(std::string_view text);

  OutputPort* out() const { return out_; }
  OutputPort* err() const { return err_; }

 private:
  std::string place(const Error& e) const;
  void discard_stream();

  std::string name_;
  OutputPort* out_;
  OutputPort* err_;
  InputPort* in_ = nullptr;
  bool in_known_ = false;  // whether in_dev_/in_ino_ name the input file
  dev_t in_dev_ = 0;
  ino_t in_ino_ = 0;
};

}  // namespace tarnwick
