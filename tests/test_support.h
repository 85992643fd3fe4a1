// What the tests of every folder share: parsing a text, catching the
// system's Error, printing a tree compressed, and the compact rendering of
// trees as s-expressions.
//
// Rendering: a node is (Class field ...) with every field in constructor
// order, inherited first; a list is [a b ...]; a symbol is its name; a
// string its raw text; an integer its digits; false #f, true #t.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ast/registry.h"
#include "core/error.h"
#include "core/list.h"
#include "core/port.h"
#include "parser/js_parser.h"
#include "printer/js_out.h"

namespace tarnwick::test {

// ---- parsing --------------------------------------------------------------------

inline InputPort* string_port(std::string_view text) { return open_input_string("test.js", text); }

inline Value no_pragma() { throw std::logic_error("no pragma expected"); }

inline Program* parse_text(std::string_view text, const PragmaSource& pragma = PragmaSource(no_pragma)) {
  return parse(string_port(text), pragma);
}

// ---- errors -----------------------------------------------------------------------

// The Error that running `fn` raises, or nullopt.
template <class F>
std::optional<Error> error_from(F&& fn) {
  try {
    fn();
  } catch (const Error& e) {
    return e;
  }
  return std::nullopt;
}

// The error's description, or "(no error)".
inline std::string describe(const std::optional<Error>& e) { return e ? e->describe() : "(no error)"; }

// The description of the error that `fn` raises, or "(no error)".
template <class F>
std::string error_text(F&& fn) {
  return describe(error_from(fn));
}

// Location of an error as "name:pos", "" when it has none.
inline std::string location_text(Value loc) {
  if (!loc.is_pair()) return "";
  return std::string(cadr(loc).as_string()->view()) + ":" + std::to_string(caddr(loc).as_int());
}

// ---- trees as text ----------------------------------------------------------------

// The tree printed (compressed unless told otherwise).
inline std::string printed(Node* tree, bool compress = true, long width = 3) {
  OutputPort* p = open_output_string();
  js_out(tree, p, compress, width);
  return p->str();
}

inline std::string sexp(Value v) {
  if (v.is_false()) return "#f";
  if (v.is_true()) return "#t";
  if (v.is_int()) return std::to_string(v.as_int());
  if (v.is_nil() || v.is_pair()) {
    std::string s = "[";
    for (Value l = v; l.is_pair(); l = cdr(l)) {
      if (l != v) s += ' ';
      s += sexp(car(l));
    }
    return s + "]";
  }
  if (v.is_symbol()) return std::string(v.as_symbol()->view());
  if (v.is_string()) return std::string(v.as_string()->view());
  if (v.is_node()) {
    const Node* n = v.as_node();
    const ClassDesc& d = class_desc(n);
    std::string s = "(" + std::string(d.cname);
    for (const FieldDesc* f : d.all_fields) s += " " + sexp(f->get(n));
    return s + ")";
  }
  if (v.is_unset()) return "#<null>";
  return write_value(v);
}

// The statements of the parsed program, rendered and separated by blanks.
inline std::string parse_sexp(std::string_view text) {
  Program* p = parse_text(text);
  Node* body = p->body;
  std::string s;
  for (Value l = cast<Block>(body)->stmts; l.is_pair(); l = cdr(l)) {
    if (!s.empty()) s += ' ';
    s += sexp(car(l));
  }
  return s;
}

}  // namespace tarnwick::test
