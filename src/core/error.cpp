/*
 * Raises the program's errors and writes values as text for them. The raising functions pack the
 * procedure, message and offending object into an Error; the full text is put together only when
 * what() is called. Writing a value takes two passes, one that counts how often each pair or node
 * is reached and one that prints, so shared and circular data come out finite. Nodes are read
 * through the node_introspection hooks, and without those they print with no fields.
 */
#include "core/error.h"

#include <string>
#include <unordered_map>

#include "core/list.h"
#include "core/port.h"
#include "core/stack.h"
#include "core/symbol.h"

namespace tarnwick {

// The field_name and field_value hooks are called only where field_count was found set, so the
// three must be installed together.
NodeIntrospection node_introspection;

std::string Error::proc_name() const {
  if (proc.is_symbol()) return std::string(proc.as_symbol()->view());
  if (proc.is_string()) return std::string(proc.as_string()->view());
  return display_value(proc);
}

// An error from f with message "Bad value" and object 3 reads "f: Bad value 3". The object is in
// written form, so a string appears in quotes.
std::string Error::describe() const {
  std::string s = proc_name();
  s += ": ";
  s += message;
  s += ' ';
  s += write_value(obj);
  return s;
}

// The text is kept in what_ so that the returned pointer stays valid after the call. Building it
// can itself throw, which a noexcept function must not let out, hence the fixed text as a
// fallback. The object is printed as it is now, not as it was at the throw.
const char* Error::what() const noexcept {
  try {
    what_ = describe();
  } catch (...) {
    return "tarnwick error";
  }
  return what_.c_str();
}

Value make_location(Value name, long pos) {
  static Symbol* const at = intern("at");
  return list({at, name, Value::fixnum(pos)});
}

// Each throw in these functions is preceded by prepare_unwind; a new raising function must do the
// same.
void raise(std::string_view proc, std::string_view msg, Value obj) {
  prepare_unwind();
  throw Error(make_string(proc), std::string(msg), obj);
}

void raise(Value proc, std::string_view msg, Value obj) {
  prepare_unwind();
  throw Error(proc, std::string(msg), obj);
}

void raise_at(std::string_view proc, std::string_view msg, Value obj, Value location) {
  prepare_unwind();
  throw Error(make_string(proc), std::string(msg), obj, location);
}

void struct_type_error(const char* who, Value v) { type_error(who, "struct", v); }

void type_error(std::string_view proc, std::string_view expected, Value obj) {
  std::string msg = "Type `";
  msg += expected;
  msg += "' expected, `";
  msg += type_name(obj);
  msg += "' provided";
  Error e(make_string(proc), std::move(msg), obj);
  // Kept apart from the message so that a handler can read the expected type without parsing text.
  // For expected "symbol" and object 3 the message is "Type `symbol' expected, `bint' provided".
  e.expected = std::string(expected);
  prepare_unwind();
  throw e;
}

std::string type_name(Value v) {
  if (v.is_unset()) return "unset";
  if (v.is_int()) return "bint";
  if (v.is_char()) return "bchar";
  if (v.is_bool()) return "bbool";
  if (v.is_nil()) return "bnil";
  if (v.is_unspec()) return "unspecified";
  if (v.is_eof()) return "eof-object";
  if (v.is_pair()) return "pair";
  // Immediate values and pairs have been dealt with above, so what is left is an object whose
  // okind can be read.
  switch (v.obj()->okind) {
    case ObjKind::String: return "bstring";
    case ObjKind::Symbol: return "symbol";
    case ObjKind::Procedure: return "procedure";
    case ObjKind::InputPort: return "input-port";
    case ObjKind::OutputPort: return "output-port";
    case ObjKind::Node:
      if (node_introspection.class_name) return std::string(node_introspection.class_name(v.as_node()));
      return "struct";
    case ObjKind::Struct: return "struct";
  }
  return "obj";
}

namespace {

// Prints one value; each instance is meant for a single run, since the counts and labels stay
// behind. A list holding the same one-element list (1) twice is written (#0=(1) #0#).
class Writer {
 public:
  explicit Writer(bool display) : display_(display) {}

  std::string run(Value v) {
    count(v, 0);
    emit(v, 0);
    return std::move(out_);
  }

 private:
  // Limits recursion through list elements and node fields. The cells along a list are walked in
  // loops, so a long flat list does not use it up.
  static constexpr int kMaxDepth = 2000;

  static bool compound(Value v) { return v.is_pair() || v.is_node(); }

  // First pass: find the objects reached more than once.
  void count(Value v, int depth) {
    while (compound(v)) {
      if (depth > kMaxDepth) return;
      int& n = seen_[v.bits()];
      // A second arrival is counted but not followed. This ends the walk on circular data, and
      // means that the contents of a shared object do not count as shared merely because it is.
      if (++n > 1) return;
      if (v.is_pair()) {
        count(car(v), depth + 1);
        v = cdr(v);
      } else {
        const Node* nd = v.as_node();
        int k = node_introspection.field_count ? node_introspection.field_count(nd) : 0;
        for (int i = 0; i < k; ++i) count(node_introspection.field_value(nd, i), depth + 1);
        return;
      }
    }
  }

  // Writes the #n= or #n# label of a shared object; true when the object
  // was already written.
  bool label(Value v) {
    auto it = seen_.find(v.bits());
    if (it == seen_.end() || it->second < 2) return false;
    auto lab = labels_.find(v.bits());
    if (lab != labels_.end()) {
      out_ += '#' + std::to_string(lab->second) + '#';
      return true;
    }
    // The number is recorded before the contents are written, so an object that contains itself
    // finds its own label. Labels count up from 0 in printing order.
    int id = next_label_++;
    labels_[v.bits()] = id;
    out_ += '#' + std::to_string(id) + '=';
    return false;
  }

  void emit(Value v, int depth) {
    if (depth > kMaxDepth) {
      out_ += "...";
      return;
    }
    if (v.is_unset()) { out_ += "#<unset>"; return; }
    if (v.is_int()) { out_ += std::to_string(v.as_int()); return; }
    if (v.is_false()) { out_ += "#f"; return; }
    if (v.is_true()) { out_ += "#t"; return; }
    if (v.is_nil()) { out_ += "()"; return; }
    if (v.is_unspec()) { out_ += "#unspecified"; return; }
    if (v.is_eof()) { out_ += "#eof-object"; return; }
    if (v.is_char()) {
      if (display_) {
        out_ += static_cast<char>(v.as_char());
      } else {
        // Unsigned, so that bytes from 128 up take the hex branch and index the digit table
        // correctly. Byte 7 is written #\x07, the letter a as #\a.
        unsigned char c = v.as_char();
        out_ += "#\\";
        if (c == '\n') out_ += "newline";
        else if (c == ' ') out_ += "space";
        else if (c < 32 || c >= 127) out_ += "x" + hex(c);
        else out_ += static_cast<char>(c);
      }
      return;
    }
    if (v.is_pair()) {
      pair(v, depth);
      return;
    }
    switch (v.obj()->okind) {
      case ObjKind::String: string(v.as_string()->view()); return;
      case ObjKind::Symbol: out_ += v.as_symbol()->view(); return;
      case ObjKind::Procedure:
        out_ += "#<procedure:";
        out_ += v.as_procedure()->name;
        out_ += '>';
        return;
      case ObjKind::InputPort: out_ += "#<input-port>"; return;
      case ObjKind::OutputPort: out_ += "#<output-port>"; return;
      case ObjKind::Node: node(v.as_node(), depth); return;
      case ObjKind::Struct:
        out_ += "#<struct:";
        out_ += v.as_struct()->stype->name;
        out_ += '>';
        return;
    }
  }

  static std::string hex(unsigned char c) {
    const char* d = "0123456789abcdef";
    return std::string{d[c >> 4], d[c & 15]};
  }

  void string(std::string_view s) {
    if (display_) {
      out_ += s;
      return;
    }
    out_ += '"';
    // Bytes from 128 up pass through unchanged, which keeps UTF-8 text readable; only control
    // bytes, quotes and backslashes are escaped.
    for (unsigned char c : s) {
      if (c == '"' || c == '\\') { out_ += '\\'; out_ += static_cast<char>(c); }
      else if (c == '\n') out_ += "\\n";
      else if (c == '\t') out_ += "\\t";
      else if (c == '\r') out_ += "\\r";
      else if (c < 32 || c == 127) out_ += "\\x" + hex(c);
      else out_ += static_cast<char>(c);
    }
    out_ += '"';
  }

  void pair(Value v, int depth) {
    if (label(v)) return;
    out_ += '(';
    emit(car(v), depth + 1);
    v = cdr(v);
    while (v.is_pair()) {
      auto it = seen_.find(v.bits());
      if (it != seen_.end() && it->second > 1) break;  // a shared tail is written dotted
      out_ += ' ';
      emit(car(v), depth + 1);
      v = cdr(v);
    }
    // Going back through emit lets a shared tail get its label. A single cell holding 1 whose cdr
    // is itself becomes #0=(1 . #0#).
    if (!v.is_nil()) {
      out_ += " . ";
      emit(v, depth + 1);
    }
    out_ += ')';
  }

  void node(const Node* n, int depth) {
    // The rebuilt value must have the same bits as the one counted in the first pass, or its label
    // would not be found.
    if (label(Value(reinterpret_cast<const Obj*>(n)))) return;
    // A Ref whose id is x is written #|Ref id:x|.
    out_ += "#|";
    out_ += node_introspection.class_name ? node_introspection.class_name(n) : std::string_view("Node");
    int k = node_introspection.field_count ? node_introspection.field_count(n) : 0;
    for (int i = 0; i < k; ++i) {
      out_ += ' ';
      out_ += node_introspection.field_name(n, i);
      out_ += ':';
      emit(node_introspection.field_value(n, i), depth + 1);
    }
    out_ += '|';
  }

  bool display_;
  std::string out_;
  // Keyed by the value's word: a list cell and a node are told apart by
  // their tags, and each is one key whatever path reaches it.
  std::unordered_map<uintptr_t, int> seen_;
  std::unordered_map<uintptr_t, int> labels_;
  int next_label_ = 0;
};

}  // namespace

// The written form quotes strings and spells out characters, while the displayed form puts their
// bytes out raw. Each call has its own Writer, so labels start again at 0.
std::string write_value(Value v) { return Writer(false).run(v); }
std::string display_value(Value v) { return Writer(true).run(v); }

}  // namespace tarnwick
