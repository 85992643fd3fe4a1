// The dynamic value model: one 8-byte tagged word that can hold every
// value the compiler passes around (false, true, the empty list, the
// unspecified value, integers, characters, the end-of-file marker,
// pointers to list cells and pointers to heap objects: strings, symbols,
// nodes, procedures and ports).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarnwick {

struct Node;
struct Pair;
struct BString;
struct Symbol;
struct Procedure;
struct InputPort;
struct OutputPort;
struct StructObj;

// Every heap object starts with its kind.  List cells are not heap
// objects in this sense: they carry no header, the pointer's tag says
// what they are.
enum class ObjKind : uint8_t { String, Symbol, Node, Procedure, InputPort, OutputPort, Struct };

struct Obj {
  ObjKind okind;
  explicit Obj(ObjKind k) : okind(k) {}
};

class Value {
 public:
  // Tag layout (low three bits): 000 heap object, xx1 integer,
  // 010 constants, 100 characters, 110 list cell.  The all-zero word is
  // the "unset" marker of freshly allocated node fields.
  static constexpr uintptr_t kIntTag = 1;
  static constexpr uintptr_t kConstTag = 2;
  static constexpr uintptr_t kCharTag = 4;
  static constexpr uintptr_t kPairTag = 6;

  constexpr Value() : bits_(0) {}
  Value(const Obj* o) : bits_(reinterpret_cast<uintptr_t>(o)) {}  // NOLINT: implicit by design
  Value(const Pair* p) : bits_(reinterpret_cast<uintptr_t>(p) | kPairTag) {}  // NOLINT: implicit by design

  static constexpr Value False() { return Value(kConstTag | (0 << 3)); }
  static constexpr Value True() { return Value(kConstTag | (1 << 3)); }
  static constexpr Value Nil() { return Value(kConstTag | (2 << 3)); }
  static constexpr Value Unspec() { return Value(kConstTag | (3 << 3)); }
  static constexpr Value Eof() { return Value(kConstTag | (4 << 3)); }
  static constexpr Value Unset() { return Value(uintptr_t{0}); }
  static constexpr Value boolean(bool b) { return b ? True() : False(); }
  static constexpr Value fixnum(long n) {
    return Value((static_cast<uintptr_t>(n) << 1) | kIntTag);
  }
  static constexpr Value character(unsigned char c) {
    return Value((static_cast<uintptr_t>(c) << 8) | kCharTag);
  }

  constexpr uintptr_t bits() const { return bits_; }
  constexpr bool operator==(Value o) const { return bits_ == o.bits_; }
  constexpr bool operator!=(Value o) const { return bits_ != o.bits_; }

  constexpr bool is_unset() const { return bits_ == 0; }
  constexpr bool is_false() const { return *this == False(); }
  constexpr bool is_true() const { return *this == True(); }
  constexpr bool is_bool() const { return is_false() || is_true(); }
  constexpr bool truthy() const { return !is_false(); }
  constexpr bool is_nil() const { return *this == Nil(); }
  constexpr bool is_unspec() const { return *this == Unspec(); }
  constexpr bool is_eof() const { return *this == Eof(); }
  constexpr bool is_int() const { return (bits_ & kIntTag) != 0; }
  constexpr bool is_char() const { return (bits_ & 7) == kCharTag; }
  constexpr bool is_obj() const { return bits_ != 0 && (bits_ & 7) == 0; }
  bool is_kind(ObjKind k) const { return is_obj() && obj()->okind == k; }
  constexpr bool is_pair() const { return (bits_ & 7) == kPairTag; }
  constexpr bool is_list() const { return is_nil() || is_pair(); }  // "pair-nil"
  bool is_string() const { return is_kind(ObjKind::String); }
  bool is_symbol() const { return is_kind(ObjKind::Symbol); }
  bool is_node() const { return is_kind(ObjKind::Node); }
  bool is_procedure() const { return is_kind(ObjKind::Procedure); }
  bool is_input_port() const { return is_kind(ObjKind::InputPort); }
  bool is_output_port() const { return is_kind(ObjKind::OutputPort); }
  bool is_struct() const { return is_kind(ObjKind::Struct); }

  constexpr long as_int() const { return static_cast<long>(static_cast<intptr_t>(bits_) >> 1); }
  constexpr unsigned char as_char() const { return static_cast<unsigned char>(bits_ >> 8); }
  Obj* obj() const { return reinterpret_cast<Obj*>(bits_); }
  // Subtracting the tag (rather than masking it) lets the compiler fold
  // it into the field offsets of car and cdr.
  Pair* as_pair() const { return reinterpret_cast<Pair*>(bits_ - kPairTag); }
  BString* as_string() const { return reinterpret_cast<BString*>(bits_); }
  Symbol* as_symbol() const { return reinterpret_cast<Symbol*>(bits_); }
  Node* as_node() const { return reinterpret_cast<Node*>(bits_); }
  Procedure* as_procedure() const { return reinterpret_cast<Procedure*>(bits_); }
  InputPort* as_input_port() const { return reinterpret_cast<InputPort*>(bits_); }
  OutputPort* as_output_port() const { return reinterpret_cast<OutputPort*>(bits_); }
  StructObj* as_struct() const { return reinterpret_cast<StructObj*>(bits_); }

 private:
  explicit constexpr Value(uintptr_t b) : bits_(b) {}
  uintptr_t bits_;
};

static_assert(sizeof(Value) == 8);

// ---- pairs -------------------------------------------------------------
// A list cell is its two fields and nothing else; a Value names it by its
// address with the pair tag, so a cell must be 8-byte aligned (the arena's
// allocations and the stack's are).
struct Pair {
  Value car;
  Value cdr;
  Pair(Value a, Value d) : car(a), cdr(d) {}
};

static_assert(sizeof(Pair) == 16 && alignof(Pair) == 8);

// ---- strings -----------------------------------------------------------
// Strings are immutable byte sequences.  Their bytes live in the arena or
// in a buffer that outlives the compile (the input text).
struct BString : Obj {
  const char* chars;
  size_t len;
  BString(const char* c, size_t n) : Obj(ObjKind::String), chars(c), len(n) {}
  std::string_view view() const { return {chars, len}; }
};

BString* make_string(std::string_view s);              // copies into the arena
BString* string_ref(const char* chars, size_t len);    // no copy

// ---- records -------------------------------------------------------------
// A record of a module's own (the CPS translation environment, the
// declaration collector of the normal form, the settings table) carried
// as a Value.  Each record type has one StructType; a record derives from
// StructObj and names its type in `static const StructType type`.
struct StructType {
  const char* name;  // as written out: #<struct:NAME>
};

struct StructObj : Obj {
  const StructType* stype;
  explicit StructObj(const StructType* t) : Obj(ObjKind::Struct), stype(t) {}
};

// `v` as a record of type T, or a type error naming `who` and "struct".
[[noreturn]] void struct_type_error(const char* who, Value v);
template <class T>
inline T* struct_cast(const char* who, Value v) {
  if (!v.is_struct() || v.as_struct()->stype != &T::type) struct_type_error(who, v);
  return static_cast<T*>(v.as_struct());
}

// ---- procedures ----------------------------------------------------------
// A procedure value knows its name and its arity: `arity` >= 0 is an exact
// count; -1-n accepts n or more arguments.
struct Procedure : Obj {
  using Fn = Value (*)(Procedure* self, const Value* args, int nargs);
  const char* name;
  int arity;
  Fn fn;
  const void* data;  // for procedures made over a descriptor
  Procedure(const char* nm, int ar, Fn f, const void* d = nullptr)
      : Obj(ObjKind::Procedure), name(nm), arity(ar), fn(f), data(d) {}
  bool accepts(int n) const { return arity >= 0 ? n == arity : n >= -1 - arity; }
};

Procedure* make_procedure(const char* name, int arity, Procedure::Fn fn, const void* data = nullptr);

// Tests that `p` is a procedure accepting `nargs` arguments, raising the
// type error or the ":Wrong number of arguments" error in the name of
// `who` otherwise.
void check_procedure(const char* who, Value p, int nargs);

// Checked call: check_procedure, then the call.
Value call_procedure(const char* who, Value p, const Value* args, int nargs);

inline Value apply_unchecked(Value p, const Value* args, int nargs) {
  Procedure* pr = p.as_procedure();
  return pr->fn(pr, args, nargs);
}

}  // namespace tarnwick
