/*
 * Expands output_names.def into a symbol table indexed by OutputName and into a chain of tests on
 * a source name, so both follow one list.
 */
#include "passes/output_names.h"

namespace tarnwick {

Symbol* output_name(OutputName name) {
  // Built on the first call; the enum expands the same entries in the same order, so an
  // enumerator's value is its index.
  static Symbol* const symbols[] = {
#define TW_FIXED_NAME(Cpp, Text) intern(Text),
#include "passes/output_names.def"
  };
  return symbols[static_cast<int>(name)];
}

namespace {

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// "_" letter digits, or with slots also "_" letter digits "_" digits.
bool drawn_form_p(std::string_view name, char letter, bool slots) {
  if (name.size() < 3 || name[0] != '_' || name[1] != letter) return false;
  std::string_view rest = name.substr(2);
  // With slots, "_v3_12" splits into "3" and "12"; "_v_1" fails on its empty first part, "_v1_2_3"
  // on the second underscore.
  size_t u = slots ? rest.find('_') : std::string_view::npos;
  if (u == std::string_view::npos) return all_digits(rest);
  return all_digits(rest.substr(0, u)) && all_digits(rest.substr(u + 1));
}

}  // namespace

bool output_name_p(std::string_view name, bool declared_in_function) {
#define TW_FIXED_NAME(Cpp, Text) \
  if (name == Text) return true;
#define TW_GENERATED_NAME(Cpp, Letter, Slots) \
  if (drawn_form_p(name, Letter, Slots)) return true;
#define TW_FUNCTION_NAME(Cpp, Text) \
  if (declared_in_function && name == Text) return true;
#include "passes/output_names.def"
  return false;
}

}  // namespace tarnwick
