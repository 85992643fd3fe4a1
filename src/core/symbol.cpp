#include "core/symbol.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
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

  // The slot of `name`: its symbol, or the empty slot where it goes.
  Symbol** find(std::string_view name, size_t h) {
    size_t mask = slots.size() - 1;
    size_t i = h & mask;
    while (Symbol* s = slots[i]) {
      if (s->hash == h && s->view() == name) break;
      i = (i + 1) & mask;
    }
    return &slots[i];
  }

  Symbol* intern(std::string_view name) {
    size_t h = hash_bytes(name);
    Symbol** slot = find(name, h);
    if (*slot != nullptr) return *slot;
    Symbol* s = make_symbol(name, h);
    *slot = s;
    if (++count * 2 > slots.size()) grow();
    return s;
  }

  Symbol* lookup(std::string_view name) { return *find(name, hash_bytes(name)); }

  static Symbol* make_symbol(std::string_view name, size_t h);
};

bool intern_shared = false;
std::mutex intern_lock;

// While threads share the table, a new name may be interned on a thread
// whose arena is given back later: the table's own names then live on
// the heap, for as long as the process.
Symbol* SymbolTable::make_symbol(std::string_view name, size_t h) {
  const bool heap = intern_shared;
  char* chars = heap ? new char[name.size() + 1] : static_cast<char*>(arena_alloc(name.size() + 1));
  if (!name.empty()) std::memcpy(chars, name.data(), name.size());
  chars[name.size()] = '\0';
  return heap ? new Symbol(chars, name.size(), h) : arena_new<Symbol>(chars, name.size(), h);
}

SymbolTable& table() {
  static SymbolTable t;
  return t;
}

// The names that the passes generate by the million (_v12, _k7, _t40 and
// the slots _v12_0, _v12_1, ...) come in counting order, so they are kept
// by number instead of in the hash table, which then holds only the
// program's own names and stays small.  Only the generators add names
// here, so the rows grow with the work done, never with what a name in
// the input says; intern() of such a text finds a generated name here,
// and every other name (one the generators have not reached) in the hash
// table, which a generator consults before it makes a name of its own.
class NumberedNames {
 public:
  NumberedNames() = default;
  explicit NumberedNames(uint32_t part) : part_(static_cast<long>(part)) {}

  static int letter_index(char letter) {
    switch (letter) {
      case 'v': return 0;
      case 'k': return 1;
      case 't': return 2;
      default: return -1;
    }
  }

  // Reads "_" letter N ["_" I] (decimal, no leading zeros, N > 0); false
  // for any other name.
  static bool parse(std::string_view s, int* letter, size_t* n, long* slot) {
    if (s.size() < 3 || s.size() > 24 || s[0] != '_') return false;
    *letter = letter_index(s[1]);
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

  // The generated name, if a generator has made it.
  Symbol* find(int letter, size_t n, long slot) const {
    const std::vector<Entry>& row = rows_[letter];
    if (n >= row.size()) return nullptr;
    const Entry& e = row[n];
    if (slot < 0) return e.sym;
    return static_cast<unsigned long>(slot) < e.capacity ? e.slots[slot] : nullptr;
  }

  Symbol* make(char letter, size_t n, long slot) {
    std::vector<Entry>& row = rows_[letter_index(letter)];
    if (n >= row.size()) row.resize(std::max(n + 1, row.size() * 2));
    Entry& e = row[n];
    Symbol** place = &e.sym;
    if (slot >= 0) {
      if (static_cast<unsigned long>(slot) >= e.capacity) {
        uint32_t cap = std::max<uint32_t>(4, e.capacity);
        while (cap <= static_cast<unsigned long>(slot)) cap *= 2;
        auto** slots = static_cast<Symbol**>(arena_alloc(cap * sizeof(Symbol*)));
        for (uint32_t k = 0; k < cap; ++k) slots[k] = k < e.capacity ? e.slots[k] : nullptr;
        e.slots = slots;
        e.capacity = cap;
      }
      place = &e.slots[slot];
    }
    if (*place == nullptr && part_ >= 0) {
      char text[kPartNameMax];
      size_t len = write_part_name({letter, static_cast<uint32_t>(part_), n, slot}, text);
      // A part's names are the part's own, in its thread's arena.
      char* chars = static_cast<char*>(arena_alloc(len));
      std::memcpy(chars, text, len);
      *place = arena_new<Symbol>(chars, len, 0);
    }
    if (*place == nullptr) {
      char text[kGeneratedNameMax];
      std::string_view name(text, write_generated_name(letter, n, slot, text));
      Symbol* s = table().lookup(name);
      *place = s != nullptr ? s : SymbolTable::make_symbol(name, hash_bytes(name));
    }
    return *place;
  }

 private:
  struct Entry {
    Symbol* sym = nullptr;
    Symbol** slots = nullptr;
    uint32_t capacity = 0;
  };

  std::vector<Entry> rows_[3];
  long part_ = -1;

 public:
  long part() const { return part_; }
};

NumberedNames& numbered() {
  static NumberedNames t;
  return t;
}

thread_local NumberedNames* part_names = nullptr;

// One group of six bits per byte, low ones first.
size_t write_groups(size_t v, char* out) {
  size_t len = 0;
  for (;;) {
    const unsigned bits = static_cast<unsigned>(v & 0x3F);
    v >>= 6;
    out[len++] = static_cast<char>(0x80 | (v != 0 ? 0x40 : 0) | bits);
    if (v == 0) return len;
  }
}

size_t read_groups(const char* p, const char* end, size_t* v) {
  size_t value = 0, len = 0;
  for (unsigned shift = 0; p + len < end && shift < 64; shift += 6) {
    const auto b = static_cast<unsigned char>(p[len++]);
    if (b < 0x80) return 0;
    value |= static_cast<size_t>(b & 0x3F) << shift;
    if ((b & 0x40) == 0) {
      *v = value;
      return len;
    }
  }
  return 0;
}

}  // namespace

void set_intern_shared(bool shared) { intern_shared = shared; }

size_t write_generated_name(char letter, size_t n, long slot, char* out) {
  auto decimal = [](size_t v, char* at) {
    char digits[24];
    size_t k = 0;
    do {
      digits[k++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v != 0);
    for (size_t i = 0; i < k; ++i) at[i] = digits[k - 1 - i];
    return k;
  };
  size_t len = 0;
  out[len++] = '_';
  out[len++] = letter;
  len += decimal(n, out + len);
  if (slot >= 0) {
    out[len++] = '_';
    len += decimal(static_cast<size_t>(slot), out + len);
  }
  return len;
}

size_t write_part_name(const PartName& name, char* out) {
  size_t len = 0;
  out[len++] = static_cast<char>(kPartNameMark);
  out[len++] = static_cast<char>(0x80 | NumberedNames::letter_index(name.letter));
  len += write_groups(name.part, out + len);
  len += write_groups(name.n, out + len);
  len += write_groups(static_cast<size_t>(name.slot + 1), out + len);
  return len;
}

size_t read_part_name(const char* p, const char* end, PartName* name) {
  if (end - p < 5 || static_cast<unsigned char>(p[0]) != kPartNameMark) return 0;
  static constexpr char kLetters[] = {'v', 'k', 't'};
  const unsigned letter = static_cast<unsigned char>(p[1]) - 0x80u;
  if (letter > 2) return 0;
  size_t len = 2, part = 0, n = 0, slot = 0, k;
  if ((k = read_groups(p + len, end, &part)) == 0) return 0;
  len += k;
  if ((k = read_groups(p + len, end, &n)) == 0) return 0;
  len += k;
  if ((k = read_groups(p + len, end, &slot)) == 0) return 0;
  len += k;
  *name = PartName{kLetters[letter], static_cast<uint32_t>(part), n, static_cast<long>(slot) - 1};
  return len;
}

void begin_part_names(uint32_t part) {
  delete part_names;
  part_names = new NumberedNames(part);
}

void end_part_names() {
  delete part_names;
  part_names = nullptr;
}

long current_name_part() { return part_names ? part_names->part() : -1; }

Symbol* intern(std::string_view name) {
  std::unique_lock<std::mutex> guard(intern_lock, std::defer_lock);
  if (intern_shared) guard.lock();
  int letter;
  size_t n;
  long slot;
  if (NumberedNames::parse(name, &letter, &n, &slot))
    if (Symbol* s = numbered().find(letter, n, slot)) return s;
  return table().intern(name);
}

Symbol* intern_generated(char letter, size_t n, long slot) {
  return (part_names ? *part_names : numbered()).make(letter, n, slot);
}

bool generated_name_parts(std::string_view name, char* letter, size_t* n, long* slot) {
  int index;
  if (!NumberedNames::parse(name, &index, n, slot)) return false;
  *letter = name[1];
  return true;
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
