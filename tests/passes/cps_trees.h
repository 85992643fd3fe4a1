// Builders of CPS-shaped trees for the tests of the passes that follow
// the CPS transformation, written the way the transformation builds them
// (one node object for each drawn name, wherever it stands), and the
// compressed printer for comparing results as text.
#pragma once

#include <cctype>
#include <initializer_list>
#include <string>

#include "../parser/parse_util.h"
#include "ast/nodes.h"
#include "core/list.h"
#include "core/port.h"
#include "core/symbol.h"
#include "passes/trampoline.h"
#include "printer/js_out.h"

namespace tarnwick::test {

inline Ref* ref(const char* name) { return make_Ref(intern(name)); }
inline Lib_Binding* lib(const char* name) { return make_Lib_Binding(intern(name)); }
inline Number* num(long n) { return make_Number(Value::fixnum(n)); }
inline Undefined* undef() { return make_Undefined(Value::fixnum(0)); }
inline Block* block(std::initializer_list<Value> stmts) { return make_Block(list(stmts)); }

// function(K){ stmts }: the translation of a node.
inline Cps_Code* cps(Ref* k, std::initializer_list<Value> stmts) { return make_Cps_Code(list({k}), block(stmts)); }
// function(V){ stmts }: a continuation.
inline Continu* cont(Ref* v, std::initializer_list<Value> stmts) { return make_Continu(list({v}), block(stmts)); }
// f(args) as a Call-Cps and as a Call-Cont.
inline Call_Cps* apply_cps(Node* f, std::initializer_list<Value> args) { return make_Call_Cps(f, list(args)); }
inline Call_Cont* apply_cont(Node* k, std::initializer_list<Value> args) { return make_Call_Cont(k, list(args)); }
// function(K){ K(x) }: the translation of an atomic expression.
inline Cps_Code* atomic(const char* k, Node* x) {
  Ref* kr = ref(k);
  return cps(kr, {apply_cont(kr, {x})});
}

inline std::string printed(Node* tree) {
  js_out_init();
  OutputPort* p = open_output_string();
  js_out(tree, p, true, 3);
  return p->str();
}

// The description of the error that `fn` raises, or "(no error)".
template <class F>
std::string error_text(F&& fn) {
  auto e = error_from(fn);
  return e ? e->describe() : std::string("(no error)");
}

// The _t counter belongs to the process: each test reads where it stands
// (drawing one name) and writes its expected names as $1, $2, ... relative
// to that.
inline long t_base() {
  trampoline_init();
  return std::stol(std::string(gen_tvar()->id->view().substr(2)));
}

inline std::string with_t(std::string text, long base) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '$') {
      size_t j = i + 1;
      while (j < text.size() && isdigit(static_cast<unsigned char>(text[j]))) ++j;
      out += "_t" + std::to_string(base + std::stol(text.substr(i + 1, j - i - 1)));
      i = j - 1;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace tarnwick::test
