// Shared by the tests of the passes that follow the CPS transformation:
// builders of CPS-shaped trees, written the way the transformation builds
// them (one node object for each drawn name, wherever it stands), and the
// texts of the output shapes (results are compared as printed text,
// test_support.h).
#pragma once

#include <cctype>
#include <initializer_list>
#include <string>

#include "ast/nodes.h"
#include "core/list.h"
#include "core/port.h"
#include "core/symbol.h"
#include "passes/trampoline.h"
#include "printer/js_out.h"
#include "test_support.h"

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

// The statement that replaces the call F(X) when neither operand needs a
// temporary.
inline std::string test_of(const std::string& f, const std::string& x) {
  return "return _c_g++,_c_g<40?" + f + "(" + x + "):new __Tramp(" + f + "," + x + ");";
}

// The program prologue around the program's CPS function `fun`.
inline std::string prologue_of(const std::string& fun) {
  return "var _c_g=0,_res_or_tramp=" + fun +
         "(function(){});while(_res_or_tramp instanceof __Tramp)_res_or_tramp=_res_or_tramp.restart();";
}

// The program x = f(1); after trampoline insertion, its _t names written
// $1 ... $12 (see with_t).  The translation of the program, with the
// administrative redexes reduced, is
//   function(_k2){ (function(_k3){ (function(_k4){ (function(_v4_0){
//     (function(_v4_1){ __FUNCALL(_k4, _v4_0, _v4_1) })(1) })(f) })(function(_v3){
//     x = _v3; _k3(_v3) }) })(function(_v2){ _k2(undefined) }) }
// and each one-argument call draws its two names after the calls inside
// it: the innermost (..)(1) takes $1 $2, (..)(f) $3 $4, _k3(_v3) $5 $6, the
// call of the assignment's translation $7 $8, _k2(undefined) $9 $10 and
// the statement's call $11 $12.
inline std::string x_equals_f_of_one_tramp() {
  std::string funcall = "return __FUNCALL(_k4,_v4_0,_v4_1);";
  std::string arg = "{var $1=function(_v4_1){" + funcall + "};" + test_of("$1", "1") + "}";
  std::string callee = "{var $3=function(_v4_0){" + arg + "};" + test_of("$3", "f") + "}";
  std::string call = "var $7=function(_k4){" + callee + "};var $8=function(_v3){x=_v3;" + test_of("_k3", "_v3") + "};" +
                     test_of("$7", "$8");
  std::string stmt = "var $11=function(_k3){{" + call + "}};var $12=function(_v2){" + test_of("_k2", "undefined") +
                     "};" + test_of("$11", "$12");
  return prologue_of("function(_k2){{" + stmt + "}}");
}

// The _t counter belongs to the process: each test reads where it stands
// (drawing one name) and writes its expected names as $1, $2, ... relative
// to that.
inline long t_base() {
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
