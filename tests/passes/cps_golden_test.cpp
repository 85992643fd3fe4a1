// Exact output of the CPS transformation, each program compiled in a
// fresh process (so the first names drawn are _v2 and _k2) and printed
// compressed.  The expected texts are worked out from the order of draws
// of each translation; every name in them is fixed by that order.
#include <gtest/gtest.h>

#include <string>

#include "probe.h"

namespace tarnwick {
namespace {

using testing_support::probe;

struct Golden {
  const char* program;
  const char* expected;
};

void check(const Golden* begin, const Golden* end) {
  for (const Golden* g = begin; g != end; ++g) EXPECT_EQ(probe("cps", g->program), g->expected) << g->program;
}

TEST(CpsGolden, StatementsAndLoops) {
  const Golden cases[] = {
      // _k2 block, _v2 statement, _k3 the reference, _v3 unused at the end.
      {"x;", "(function(_k2){(function(_k3){_k3(x);})(function(_v2){_k2(undefined);});});"},
      {"", "(function(_k2){_k2(undefined);});"},
      {"x = f(1);",
       "(function(_k2){(function(_k3){(function(_k4){(function(_k5){_k5(f);})(function(_v4_0){(function(_k6){_k6(1);})"
       "(function(_v4_1){__FUNCALL(_k4,_v4_0,_v4_1);});});})(function(_v3){x=_v3;_k3(_v3);});})"
       "(function(_v2){_k2(undefined);});});"},
      {"while (i) i--;",
       "(function(_k2){(function(_k3){(function _k4(_v1){(function(_k5){_k5(i);})(function(_v3){if(_v3)"
       "(function(_k6){_k6(i--);})(_k4);else _k3(undefined);});})(undefined);})(function(_v2){_k2(undefined);});});"},
      // R _k3, init (_k4 _v3 _k5), H _k6, I _k7, V _v4, test (_k8 _v5 _v6 _k9 _k10),
      // body (_k11 _v7 _k12), incr _k13.
      {"for (i = 0; i < n; i++) f();",
       "(function(_k2){(function(_k3){(function(_k4){(function(_k5){_k5(0);})(function(_v3){i=_v3;_k4(_v3);});})"
       "(function(_v4){var _k6=function(_v1){(function(_k8){(function(_k9){_k9(i);})(function(_v5){(function(_k10)"
       "{_k10(n);})(function(_v6){_k8(_v5<_v6);});});})(function(_v4){if(_v4)(function(_k11){(function(_k12)"
       "{_k12(f);})(function(_v7_0){__FUNCALL(_k11,_v7_0);});})(_k7);else _k3(undefined);});},_k7=function(_v1)"
       "{(function(_k13){_k13(i++);})(_k6);};_k6(undefined);});})(function(_v2){_k2(undefined);});});"},
      // The body twice: _k6 in the loop, _k7 for the first run.
      {"do x; while (y);",
       "(function(_k2){(function(_k3){var _k4=function(_v1){(function(_k5){_k5(y);})(function(_v3){if(_v3)"
       "(function(_k6){_k6(x);})(_k4);else _k3(undefined);});};(function(_k7){_k7(x);})(_k4);})"
       "(function(_v2){_k2(undefined);});});"},
      // Y _v3, W _v4, clause bodies, then the tests: P _v11 (case 1), _v12
      // (default, unused), _v13 (case 2), _v14 (end, unused).  No case
      // matching enters the default, which falls through to case 2.
      {"switch (k) { case 1: a; default: b; case 2: c; }",
       "(function(_k2){(function(_k3){(function(_k4){_k4(k);})(function(_v3){var _v4_0=function(_v1){(function(_k5)"
       "{(function(_k6){_k6(a);})(function(_v5){_k5(undefined);});})(_v4_1);},_v4_1=function(_v1){(function(_k7)"
       "{(function(_k8){_k8(b);})(function(_v7){_k7(undefined);});})(_v4_2);},_v4_2=function(_v1){(function(_k9)"
       "{(function(_k10){_k10(c);})(function(_v9){_k9(undefined);});})(_v4_3);};var _v4_3=_k3;(function(_k11)"
       "{_k11(1);})(function(_v11){if(_v3===_v11)_v4_0(undefined);else (function(_k12){_k12(2);})(function(_v13)"
       "{if(_v3===_v13)_v4_2(undefined);else _v4_1(undefined);});});});})(function(_v2){_k2(undefined);});});"},
      // A continue in a switch reaches the loop (_k4); the default alone.
      {"while (a) switch (k) { default: continue; }",
       "(function(_k2){(function(_k3){(function _k4(_v1){(function(_k5){_k5(a);})(function(_v3){if(_v3)"
       "(function(_k6){(function(_k7){_k7(k);})(function(_v4){var _v5_0=function(_v1){(function(_k8){(function(_k9)"
       "{_k4(undefined);})(function(_v6){_k8(undefined);});})(_v5_1);};var _v5_1=_k6;_v5_0(undefined);});})(_k4);"
       "else _k3(undefined);});})(undefined);})(function(_v2){_k2(undefined);});});"},
      // break L in the inner loop leaves the outer one (_k3).
      {"L: while (a) { while (b) { break L; } }",
       "(function(_k2){(function(_k3){(function _k4(_v1){(function(_k5){_k5(a);})(function(_v3){if(_v3)"
       "(function(_k6){(function(_k7){(function _k8(_v1){(function(_k9){_k9(b);})(function(_v5){if(_v5)"
       "(function(_k10){(function(_k11){_k3(undefined);})(function(_v6){_k10(undefined);});})(_k8);"
       "else _k7(undefined);});})(undefined);})(function(_v4){_k6(undefined);});})(_k4);else _k3(undefined);});})"
       "(undefined);})(function(_v2){_k2(undefined);});});"},
  };
  check(std::begin(cases), std::end(cases));
}

TEST(CpsGolden, Expressions) {
  const Golden cases[] = {
      {"o.m(1);",
       "(function(_k2){(function(_k3){(function(_k4){_k4(o);})(function(_v3_0){(function(_k5){_k5('m');})"
       "(function(_v3_1){(function(_k6){_k6(1);})(function(_v3_2){__METHODCALL(_k3,_v3_0,_v3_1,_v3_2);});});});})"
       "(function(_v2){_k2(undefined);});});"},
      {"new F(1);",
       "(function(_k2){(function(_k3){(function(_k4){_k4(F);})(function(_v3_0){(function(_k5){_k5(1);})"
       "(function(_v3_1){__NEW(_k3,_v3_0,_v3_1);});});})(function(_v2){_k2(undefined);});});"},
      {"x.y = 2;",
       "(function(_k2){(function(_k3){(function(_k4){_k4(x);})(function(_v3){(function(_k5){_k5('y');})"
       "(function(_v4){(function(_k6){_k6(2);})(function(_v5){__ACCSIG(_k3,_v3,_v4,_v5);});});});})"
       "(function(_v2){_k2(undefined);});});"},
      {"x.y += 2;",
       "(function(_k2){(function(_k3){(function(_k4){_k4(x);})(function(_v3){(function(_k5){_k5('y');})"
       "(function(_v4){(function(_k6){_k6(2);})(function(_v5){_k3(_v3[_v4]+=_v5);});});});})"
       "(function(_v2){_k2(undefined);});});"},
      {"x += 2;",
       "(function(_k2){(function(_k3){(function(_k4){_k4(2);})(function(_v3){_k3(x+=_v3);});})"
       "(function(_v2){_k2(undefined);});});"},
      {"this;", "(function(_k2){(function(_k3){_k3(_this);})(function(_v2){_k2(undefined);});});"},
  };
  check(std::begin(cases), std::end(cases));
}

TEST(CpsGolden, Mends) {
  const Golden cases[] = {
      // && and || run the right operand only when the left one does not
      // decide; B (_v4) is drawn unused, so the next statement's V is _v5.
      {"a && b;",
       "(function(_k2){(function(_k3){(function(_k4){_k4(a);})(function(_v3){if(_v3)(function(_k5){_k5(b);})(_k3);"
       "else _k3(_v3);});})(function(_v2){_k2(undefined);});});"},
      {"a || b; c;",
       "(function(_k2){(function(_k3){(function(_k4){_k4(a);})(function(_v3){if(_v3)_k3(_v3);else (function(_k5)"
       "{_k5(b);})(_k3);});})(function(_v2){(function(_k6){_k6(c);})(function(_v5){_k2(undefined);});});});"},
      // return; hands undefined to the function's continuation _k5.
      {"function f(){ return; }",
       "(function(_k2){(function(_k3){(function(_k4){_k4(__MAKEFUN(function(_k5){(function(_k6){(function(_k1)"
       "{(function(_k7){_k7(undefined);})(_k5);})(function(_v5){_k6(undefined);});})(_k5);}));})(function(_v3)"
       "{f=_v3;_k3(_v3);});})(function(_v2){_k2(undefined);});});"},
      {"typeof x;", "(function(_k2){(function(_k3){_k3(typeof x);})(function(_v2){_k2(undefined);});});"},
      {"delete x;", "(function(_k2){(function(_k3){_k3(delete x);})(function(_v2){_k2(undefined);});});"},
      {"delete o.p;",
       "(function(_k2){(function(_k3){(function(_k4){_k4(o);})(function(_v3){(function(_k5){_k5('p');})"
       "(function(_v4){_k3(delete _v3[_v4]);});});})(function(_v2){_k2(undefined);});});"},
      {"delete f();",
       "(function(_k2){(function(_k3){(function(_k4){(function(_k5){_k5(f);})(function(_v4_0){__FUNCALL(_k4,_v4_0);"
       "});})(function(_v3){_k3(true);});})(function(_v2){_k2(undefined);});});"},
      // The name is bound around the function that __MAKEFUN receives.
      {"var f = function g(){ return g; };",
       "(function(_k2){(function(_k3){(function(_k4){(function(_k5){var g;_k5(g=__MAKEFUN(function(_k6){"
       "(function(_k7){(function(_k1){(function(_k8){_k8(g);})(_k6);})(function(_v6){_k7(undefined);});})(_k6);}));"
       "})(function(_v4){f=_v4;_k4(_v4);});})(function(_v3){_k3(_v3);});})(function(_v2){_k2(undefined);});});"},
      // Holes keep their places and the length.
      {"[1,,2];",
       "(function(_k2){(function(_k3){(function(_k4){_k4(1);})(function(_v3_0){(function(_k5){_k5(2);})"
       "(function(_v3_1){_k3([_v3_0,,_v3_1]);});});})(function(_v2){_k2(undefined);});});"},
      {"[,];", "(function(_k2){(function(_k3){_k3([,]);})(function(_v2){_k2(undefined);});});"},
      {"f() = 1;", "error: cps-trans!: Invalid assignment target! Call"},
      {"function f(){ return arguments; }", "error: cps-trans!: Arguments object not supported yet! arguments"},
      {"var _this = 1;", "error: cps-trans!: Identifier reserved for the generated code! _this"},
  };
  check(std::begin(cases), std::end(cases));
}

}  // namespace
}  // namespace tarnwick
