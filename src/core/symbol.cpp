#include "core/symbol.h"

#include <cstring>
#include <vector>

#include "core/arena.h"
#include "core/list.h"

namespace tarnwick {

namespace {

size_t hash_bytes(std::string_view s) {
  // FNV-1a, 64 bit.
  size_t h = 1469598103934665603ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Open addressing, power-of-two capacity, linear probing.
struct SymbolTable {
  std::vector<Symbol*> slots = std::vector<Symbol*>(1024, nullptr);
  size_t count = 0;

  void grow() {
    std::vector<Symbol*> old(slots.size() * 2, nullptr);
    old.swap(slots);
    size_t mask = slots.size() - 1;
    for (Symbol* s : old) {
      if (s == nullptr) continue;
      size_t i = s->hash & mask;
      while (slots[i] != nullptr) i = (i + 1) & mask;
      slots[i] = s;
    }
  }

  Symbol* intern(std::string_view name) {
    size_t h = hash_bytes(name);
    size_t mask = slots.size() - 1;
    size_t i = h & mask;
    while (Symbol* s = slots[i]) {
      if (s->hash == h && s->view() == name) return s;
      i = (i + 1) & mask;
    }
    char* chars = static_cast<char*>(arena_alloc(name.size() + 1));
    if (!name.empty()) std::memcpy(chars, name.data(), name.size());
    chars[name.size()] = '\0';
    Symbol* s = arena_new<Symbol>(chars, name.size(), h);
    slots[i] = s;
    if (++count * 2 > slots.size()) grow();
    return s;
  }
};

SymbolTable& table() {
  static SymbolTable t;
  return t;
}

}  // namespace

Symbol* intern(std::string_view name) { return table().intern(name); }

Value getprop(const Symbol* sym, const Symbol* key) {
  for (Value l = sym->plist; l.is_pair(); l = cddr(l))
    if (car(l) == Value(key)) return cadr(l);
  return Value::False();
}

void putprop(Symbol* sym, Symbol* key, Value val) {
  for (Value l = sym->plist; l.is_pair(); l = cddr(l)) {
    if (car(l) == Value(key)) {
      cdr(l).as_pair()->car = val;
      return;
    }
  }
  sym->plist = cons(key, cons(val, sym->plist));
}

}  // namespace tarnwick
