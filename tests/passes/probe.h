// Runs build/pipeline-probe on a program: the printed tree after STAGE
// (nf, cps, admin, tramp, final), or "error: ..." when a stage raised.
// Each call is a fresh process, so generated names start at _v2/_k2/_t1.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace tarnwick::testing_support {

// What a shell command writes on its standard output.
inline std::string command_output(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

inline std::string probe(const std::string& stage, const std::string& program) {
  char path[] = "/tmp/tw-probe-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return "probe: mkstemp failed";
  {
    std::ofstream f(path, std::ios::binary);
    f << program;
  }
  close(fd);
  std::string out = command_output(std::string(TW_PIPELINE_PROBE) + " " + stage + " < " + path);
  unlink(path);
  return out;
}

}  // namespace tarnwick::testing_support
