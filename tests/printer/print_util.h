// Helpers for the printer tests, beside the shared ones (test_support.h:
// printed trees): print parsed texts to strings, build small trees by
// hand, catch errors.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ast/nodes.h"
#include "core/error.h"
#include "core/list.h"
#include "core/port.h"
#include "core/symbol.h"
#include "printer/js_out.h"
#include "printer/js_pp.h"
#include "test_support.h"

namespace tarnwick::test {

// Parses `src` (a pragma reads back as the text "P") and prints it.
inline std::string pp(std::string_view src, bool compress = true, long width = 3) {
  OutputPort* p = open_output_string();
  js_pp(string_port(src), p, PragmaSource([] { return Value(make_string("P")); }), compress, width);
  return p->str();
}

// The error `fn` raises (nullopt when none) and, through `written`, the
// text it wrote before.
inline std::optional<Error> error_of(const std::function<void(OutputPort*)>& fn, std::string* written = nullptr) {
  OutputPort* p = open_output_string();
  std::optional<Error> r;
  try {
    fn(p);
  } catch (const Error& e) {
    r = e;
  }
  if (written) *written = p->str();
  return r;
}

// ---- trees by hand ------------------------------------------------------------
inline Symbol* sym(std::string_view s) { return intern(s); }
inline Ref* ref(std::string_view s) { return make_Ref(sym(s)); }
inline Number* num(std::string_view text) { return make_Number(Value(make_string(text))); }
inline String* str(std::string_view text) { return make_String(Value(make_string(text))); }
inline Binary* bin(Node* l, std::string_view op, Node* r) { return make_Binary(l, sym(op), r); }
inline Unary* un(std::string_view op, Node* e) { return make_Unary(sym(op), e); }
inline Postfix* post(Node* e, std::string_view op) { return make_Postfix(e, sym(op)); }
inline Call* call(Node* f, Value args = Value::Nil()) { return make_Call(f, args); }
inline Access* dot(Node* o, std::string_view name) { return make_Access(o, str("'" + std::string(name) + "'")); }
inline Block* block(Value stmts = Value::Nil()) { return make_Block(stmts); }
inline Program* program(Value stmts) { return make_Program(make_Block(stmts)); }
inline If* if_(Node* t, Node* then, Node* else_ = nullptr) { return make_If(t, then, else_ ? else_ : make_NOP()); }

}  // namespace tarnwick::test
