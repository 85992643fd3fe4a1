// Translated programs run under node and print what the source prints.
// The output of the CPS transformation alone is run (before trampoline and
// finalisation), under the host runtime of the end-to-end tests
// (tests/e2e/runtime.js): the programs are short, so the calls nest only
// shallowly, and they avoid what finalisation provides (`this` in
// functions, local `var`s that must stay local).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "probe.h"

namespace tarnwick {
namespace {

using testing_support::command_output;
using testing_support::probe;

// Runs the scripts one after the other in one global scope, as the
// end-to-end tests do (tests/e2e/exec.js defines print).
std::string run_node(std::initializer_list<std::string> scripts) {
  std::string command = "node " TW_E2E_DIR "/exec.js";
  std::vector<std::string> paths;
  for (const std::string& js : scripts) {
    char path[] = "/tmp/tw-cps-run-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return "mkstemp failed";
    close(fd);
    std::ofstream(path, std::ios::binary) << js;
    paths.push_back(path);
    command += std::string(" ") + path;
  }
  std::string out = command_output(command + " 2>&1");
  for (const std::string& p : paths) unlink(p.c_str());
  return out;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(CpsRun, TranslatedProgramsPrintWhatTheSourcePrints) {
  if (std::system("node --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "node not found";
  const char* programs[] = {
      // && and || decide on the left operand and run the right one only
      // when needed.
      "var o = null; print(o && o.p, 0 || 'd', 1 && 2, '' || 0);"
      "var n = 0; function inc(){ n++; return true; }"
      "print(false && inc(), n, true || inc(), n, true && inc(), n);",
      // typeof of an undeclared name; delete on properties and values.
      "print(typeof undeclared_name, typeof print, typeof {}.p);"
      "var o = {p: 1, q: 2}; print(delete o.p, 'p' in o, o.q, delete o['q'], 'q' in o, delete 1);"
      "var a = [1, 2]; print(delete a[0], a[0], a.length);",
      // A named function expression calls itself; the name stays inside.
      "var fact = function f(n){ return n <= 1 ? 1 : n * f(n - 1); }; print(fact(5), typeof f);",
      // Holes keep their places.
      "var a = [1,,3]; print(a.length, 1 in a, a[2], [,].length, [1,2,,].length);",
      "function f(){ return; } function g(){} print(f(), g(), typeof f());",
      // Fall-through, default in the middle, break.
      "function s(k){ r = ''; switch (k) { case 1: r += 'a'; default: r += 'd'; case 2: r += 'b'; break;"
      " case 3: r += 'c'; } return r; } print(s(1), s(2), s(3), s(4));",
      // Loops, continue and break with and without labels.
      "t = 0; for (i = 0; i < 10; i++) { if (i == 3) continue; if (i == 7) break; t += i; } print(t);"
      "L: for (i = 0; i < 3; i++) { for (j = 0; j < 3; j++) { if (j == 1) continue L; if (i == 2) break L;"
      " print(i, j); } }"
      "k = 0; do { k++; if (k == 2) continue; print('do', k); } while (k < 4); while (k > 0) k--; print(k);"
      "for (;;) { k++; if (k > 2) break; } print(k);",
      // Calls, methods, new, assignments to properties, comma, in, instanceof.
      "var o = {n: 1, m: function(x){ return x + 1; }}; o.n += 2; o.p = o.m(o.n); print(o.n, o.p, o['m'](0));"
      "var d = new Date(0); print(d instanceof Date, 'n' in o, (1, 2, 3), [1, 2].map(function(x){ return x * 2; }));"
      "var x = 1; var y = (x += 2); print(x, y, x++, ++x, x--, --x, -x, !x, ~x, void x);",
  };
  const std::string runtime = read_file(TW_E2E_DIR "/runtime.js");
  ASSERT_FALSE(runtime.empty());
  for (const char* program : programs) {
    std::string compiled = probe("cps", program);
    ASSERT_EQ(compiled.rfind("error:", 0), std::string::npos) << program << "\n" << compiled;
    std::string direct = run_node({program});
    std::string translated = run_node({runtime, "var __program = " + compiled + "\n__program(function(){});\n"});
    EXPECT_EQ(translated, direct) << program << "\n" << compiled;
  }
}

}  // namespace
}  // namespace tarnwick
