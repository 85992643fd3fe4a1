// Interned symbols.  A symbol is unique per name and carries a property
// list (the lexer marks reserved words on them).
#pragma once

#include <string_view>

#include "core/value.h"

namespace tarnwick {

struct Symbol : Obj {
  const char* chars;
  size_t len;
  size_t hash;
  Value plist;  // alternating key/value list
  Symbol(const char* c, size_t n, size_t h) : Obj(ObjKind::Symbol), chars(c), len(n), hash(h), plist(Value::Nil()) {}
  std::string_view view() const { return {chars, len}; }
};

Symbol* intern(std::string_view name);

// The symbol of a generated name, "_" LETTER N, or "_" LETTER N "_" SLOT
// when SLOT >= 0 (LETTER v, k or t; N > 0): the same symbol as intern() of
// that text, made without hashing.  For the name generators, whose
// numbers only grow with the work done.
Symbol* intern_generated(char letter, size_t n, long slot = -1);
// Whether `name` is written like a generated name, and its parts.
bool generated_name_parts(std::string_view name, char* letter, size_t* n, long* slot);

// Property list access: `getprop` yields false when the key is absent.
Value getprop(const Symbol* sym, const Symbol* key);
void putprop(Symbol* sym, Symbol* key, Value val);

}  // namespace tarnwick
