#include "core/symbol.h"

#include <algorithm>
#include <cstdint>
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

// The names that the passes generate by the million (_v12, _k7, _t40 and
// the slots _v12_0, _v12_1, ...) come in counting order, so they are
// kept by number instead of by hash: no probing through a table of
// millions of names.  Each is still the one symbol of its name.
class NumberedNames {
 public:
  // Reads "_" letter N ["_" I] (decimal, no leading zeros, letter v, k or
  // t); false for any other name.
  static bool parse(std::string_view s, int* letter, size_t* n, long* slot) {
    if (s.size() < 3 || s.size() > 24 || s[0] != '_') return false;
    static constexpr char kLetters[] = {'v', 'k', 't'};
    *letter = -1;
    for (int k = 0; k < 3; ++k)
      if (s[1] == kLetters[k]) *letter = k;
    if (*letter < 0) return false;
    size_t i = 2;
    auto number = [&](size_t* out) {
      size_t start = i, v = 0;
      while (i < s.size() && s[i] >= '0' && s[i] <= '9') v = v * 10 + static_cast<size_t>(s[i++] - '0');
      if (i == start || (s[start] == '0' && i - start > 1)) return false;
      *out = v;
      return true;
    };
    if (!number(n) || *n == 0) return false;
    *slot = -1;
    if (i == s.size()) return true;
    size_t k = 0;
    if (s[i++] != '_' || !number(&k) || i != s.size()) return false;
    *slot = static_cast<long>(k);
    return true;
  }

  Symbol* intern(std::string_view name, int letter, size_t n, long slot) {
    std::vector<Entry>& row = rows_[letter];
    if (n >= kMaxNumber) return nullptr;
    if (n >= row.size()) row.resize(std::max(n + 1, row.size() * 2));
    Entry& e = row[n];
    if (slot < 0) {
      if (e.sym == nullptr) e.sym = make(name);
      return e.sym;
    }
    if (static_cast<size_t>(slot) >= kMaxSlot) return nullptr;
    if (static_cast<uint32_t>(slot) >= e.capacity) {
      uint32_t cap = std::max<uint32_t>(4, e.capacity);
      while (cap <= static_cast<uint32_t>(slot)) cap *= 2;
      auto** slots = static_cast<Symbol**>(arena_alloc(cap * sizeof(Symbol*)));
      for (uint32_t k = 0; k < cap; ++k) slots[k] = k < e.capacity ? e.slots[k] : nullptr;
      e.slots = slots;
      e.capacity = cap;
    }
    Symbol*& sym = e.slots[slot];
    if (sym == nullptr) sym = make(name);
    return sym;
  }

 private:
  // Beyond these the names go to the hash table like any other.
  static constexpr size_t kMaxNumber = size_t{1} << 32;
  static constexpr size_t kMaxSlot = size_t{1} << 20;

  struct Entry {
    Symbol* sym = nullptr;
    Symbol** slots = nullptr;
    uint32_t capacity = 0;
  };

  static Symbol* make(std::string_view name) {
    char* chars = static_cast<char*>(arena_alloc(name.size() + 1));
    std::memcpy(chars, name.data(), name.size());
    chars[name.size()] = '\0';
    return arena_new<Symbol>(chars, name.size(), hash_bytes(name));
  }

  std::vector<Entry> rows_[3];
};

NumberedNames& numbered() {
  static NumberedNames t;
  return t;
}

}  // namespace

Symbol* intern(std::string_view name) {
  int letter;
  size_t n;
  long slot;
  if (NumberedNames::parse(name, &letter, &n, &slot))
    if (Symbol* s = numbered().intern(name, letter, n, slot)) return s;
  return table().intern(name);
}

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
