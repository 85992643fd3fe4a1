// Interned symbols.  A symbol is unique per name and carries a property
// list (the lexer marks reserved words on them).
#pragma once

#include <cstdint>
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
// Writes the text of a generated name ("_" LETTER N, then "_" SLOT when
// SLOT >= 0) at out, which holds at least kGeneratedNameMax bytes;
// returns its length.
constexpr size_t kGeneratedNameMax = 48;
size_t write_generated_name(char letter, size_t n, long slot, char* out);
// Whether `name` is written like a generated name, and its parts.
bool generated_name_parts(std::string_view name, char* letter, size_t* n, long* slot);

// While other threads may intern too, intern() takes a lock (the driver
// turns it on around the threads that compile parts of a program).
void set_intern_shared(bool shared);

// ---- names of a part compiled on its own thread -----------------------------
//
// A thread that compiles one part of a program numbers the names it
// generates from 1 within the part: between begin_part_names and
// end_part_names, intern_generated makes the names of the part, fresh
// ones, unique per part, letter, number and slot. Their text is a
// placeholder that the driver rewrites into the name once the counts of
// every part are known: kPartNameMark, then the letter, the part, the
// number and slot + 1 (0: no slot), each in groups of six bits, low ones
// first, as bytes 0x80 + bits, 0x40 added to all groups but a number's
// last. Every byte is at least 0x80, which the printer treats as a name
// character, as it does the first and last characters of the names
// themselves; no other byte 0xFF can be in the output of an input
// without one.
constexpr unsigned char kPartNameMark = 0xFF;
constexpr size_t kPartNameMax = 2 + 3 * 11;

struct PartName {
  char letter;  // v, k or t
  uint32_t part;
  size_t n;
  long slot;    // -1: none
};

// Writes the placeholder of `name` at out (at least kPartNameMax bytes);
// returns its length.
size_t write_part_name(const PartName& name, char* out);
// Reads a placeholder starting at p (its mark included), before end:
// its length, or 0 when the text there is none.
size_t read_part_name(const char* p, const char* end, PartName* name);

void begin_part_names(uint32_t part);
void end_part_names();
// The part whose names intern_generated makes on this thread, or -1.
long current_name_part();

// Property list access: `getprop` yields false when the key is absent.
Value getprop(const Symbol* sym, const Symbol* key);
void putprop(Symbol* sym, Symbol* key, Value val);

}  // namespace tarnwick
