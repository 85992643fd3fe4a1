/*
 * Allocates strings and procedures in the arena, and guards dynamic calls by testing kind and
 * arity before jumping through the function pointer.
 */
#include "core/value.h"

#include <cstring>
#include <string>

#include "core/arena.h"
#include "core/error.h"

namespace tarnwick {

BString* make_string(std::string_view s) {
  char* chars = static_cast<char*>(arena_alloc(s.size() + 1));
  if (!s.empty()) std::memcpy(chars, s.data(), s.size());
  // The NUL lies outside the counted length, so chars also serves as a C string, as open_output
  // needs.
  chars[s.size()] = '\0';
  return arena_new<BString>(chars, s.size());
}

BString* string_ref(const char* chars, size_t len) { return arena_new<BString>(chars, len); }

Procedure* make_procedure(const char* name, int arity, Procedure::Fn fn, const void* data) {
  return arena_new<Procedure>(name, arity, fn, data);
}

void check_procedure(const char* who, Value p, int nargs) {
  // This comes first because as_procedure only reinterprets the bits.
  if (!p.is_procedure()) type_error(who, "procedure", p);
  // Arity -3 accepts two or more, since -1 - (-3) is 2.
  if (!p.as_procedure()->accepts(nargs)) {
    std::string name = std::string(who) + ":Wrong number of arguments";
    std::string msg = "called with " + std::to_string(nargs) + " argument" + (nargs == 1 ? "" : "s");
    raise(name, msg, p);
  }
}

Value call_procedure(const char* who, Value p, const Value* args, int nargs) {
  check_procedure(who, p, nargs);
  return apply_unchecked(p, args, nargs);
}

}  // namespace tarnwick
