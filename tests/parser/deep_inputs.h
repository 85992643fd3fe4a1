// Deeply nested inputs, one per construct that nests: the parser tests
// parse them, the command-line tests compile them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::testing_support {

// Reserves the final length up front, so sources of over a million characters are built without
// regrowing the string; n = 0 gives an empty string.
inline std::string repeat(std::string_view s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

struct Nesting {
  const char* name;
  std::string source;
};

// The count is of repeated openers: deep = 2 makes parens "((a))" and ifs "if (a) if (a) b;". An
// opener such as "({a:" nests a parenthesis and an object at each repeat.
inline std::vector<Nesting> deep_inputs(size_t deep = 100000) {
  return {
      {"parens", repeat("(", deep) + "a" + repeat(")", deep)},
      {"brackets", repeat("[", deep) + repeat("]", deep)},
      {"blocks", repeat("{", deep) + repeat("}", deep)},
      {"functions", repeat("function f() {", deep) + repeat("}", deep)},
      {"function expressions", repeat("(function () {", deep) + repeat("})", deep)},
      {"ifs", repeat("if (a) ", deep) + "b;"},
      {"objects", repeat("({a:", deep) + "1" + repeat("})", deep)},
      {"calls", repeat("f(", deep) + repeat(")", deep)},
      {"labels", repeat("l: ", deep) + "b;"},
      {"conditionals", repeat("a ? b : ", deep) + "c"},
  };
}

}  // namespace tarnwick::testing_support
