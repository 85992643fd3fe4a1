// The CPS transformation in process: what it shares and what it builds
// anew, what it changes in the source, the errors it raises (with their
// locations where they name a source node), and long statement lists.
// The exact texts are in cps_golden_test.cpp.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"
#include "core/stack.h"
#include "passes/cps_env.h"
#include "passes/cpstrans.h"
#include "passes/vardecl.h"
#include "printer/js_out.h"

namespace tarnwick {
namespace {

using test::describe;
using test::error_from;
using test::error_text;
using test::location_text;
using test::parse_text;

// The normal form of `text`, translated in place.
Var_Program* compile(std::string_view text) {
  Node* root = var_decl_normal_form_x(parse_text(text));
  EXPECT_EQ(cps_transform_x(root), root);  // the root itself, its body replaced
  return cast<Var_Program>(root);
}

// The i-th statement in the body of a function node.
Node* stmt(Node* fun, long i) { return list_ref(cast<Block>(cast<Fun>(fun)->body)->stmts, i).as_node(); }
Node* param(Node* fun, long i) { return list_ref(cast<Fun>(fun)->params, i).as_node(); }
Node* arg(Node* call, long i) { return list_ref(cast<Call>(call)->args, i).as_node(); }
Node* callee(Node* call) { return cast<Call>(call)->fun; }
// The translation of the first top-level statement, and the continuation it is given.
Node* first_translation(Var_Program* p) { return callee(stmt(p->body, 0)); }

TEST(CpsTrans, DrawnNamesAreSharedSourceLeavesPlacedAsTheyAre) {
  Program* parsed = parse_text("x;");
  Node* x = car(cast<Block>(parsed->body)->stmts).as_node();
  Node* root = var_decl_normal_form_x(parsed);
  cps_transform_x(root);
  Node* body = cast<Program>(root)->body;
  ASSERT_EQ(body->cls, ClassId::Cps_Code);
  Node* k = param(body, 0);
  Node* run = stmt(body, 0);
  ASSERT_EQ(run->cls, ClassId::Call_Cps);
  // function(_k3){ _k3(x) }: one node for the name, the source Ref itself.
  Node* ref_code = callee(run);
  ASSERT_EQ(ref_code->cls, ClassId::Cps_Code);
  EXPECT_EQ(callee(stmt(ref_code, 0)), param(ref_code, 0));
  EXPECT_EQ(arg(stmt(ref_code, 0), 0), x);
  // function(_v2){ _k2(undefined) }: a Continu calling the block's own K.
  Node* rest = arg(run, 0);
  ASSERT_EQ(rest->cls, ClassId::Continu);
  ASSERT_EQ(stmt(rest, 0)->cls, ClassId::Call_Cont);
  EXPECT_EQ(callee(stmt(rest, 0)), k);
  EXPECT_EQ(arg(stmt(rest, 0), 0)->cls, ClassId::Undefined);

  // The host names and the fixed names are the shared nodes.
  Node* access = first_translation(compile("o.p;"));
  Node* inner = arg(stmt(arg(stmt(access, 0), 0), 0), 0);  // function(B){ __ACCESS(K, A, B) }
  EXPECT_EQ(callee(stmt(inner, 0)), host().access);
  EXPECT_EQ(arg(stmt(first_translation(compile("this;")), 0), 0), host().this_);
  // (function S(_v1){ ⟦test⟧(function(V){ if (V) ⟦body⟧(S) else ... }) })(undefined)
  Node* loop = callee(stmt(first_translation(compile("while (a) ;")), 0));
  ASSERT_EQ(loop->cls, ClassId::Named_Continu);
  Node* round = cast<Named_Fun>(loop)->fun;
  EXPECT_EQ(param(round, 0), v1());
  Node* branch = stmt(arg(stmt(round, 0), 0), 0);
  EXPECT_EQ(arg(cast<If>(branch)->then, 0), cast<Named_Fun>(loop)->name);
  // function(_k1){ ⟦1⟧(R) }, R the function's own continuation.
  Node* fun_code = first_translation(compile("(function(){ return 1; });"));
  auto* made = cast<Var_Fun>(arg(arg(stmt(fun_code, 0), 0), 0));
  Node* ret_code = callee(stmt(callee(made->body), 0));
  EXPECT_EQ(param(ret_code, 0), k1());
  EXPECT_EQ(arg(stmt(ret_code, 0), 0), car(made->params).as_node());
}

TEST(CpsTrans, ChainSlotsAreNewAtEachUse) {
  // f(): function(K){ ⟦f⟧(function(N_0){ __FUNCALL(K, N_0) }) }
  Node* code = first_translation(compile("f();"));
  Node* chain = arg(stmt(code, 0), 0);
  Node* slot_param = param(chain, 0);
  Node* call = stmt(chain, 0);
  EXPECT_EQ(callee(call), host().funcall);
  EXPECT_EQ(arg(call, 0), param(code, 0));
  EXPECT_NE(arg(call, 1), slot_param);
  EXPECT_EQ(cast<Ref>(arg(call, 1))->id, cast<Ref>(slot_param)->id);
}

TEST(CpsTrans, SourcePartsReusedInPlace) {
  // ++x is handed on as the source node; a function's parameter list and
  // hoisted list stand in the output function.
  Program* parsed = parse_text("++x; (function(a, b){ var c; });");
  Node* incr = list_ref(cast<Block>(parsed->body)->stmts, 0).as_node();
  Node* root = var_decl_normal_form_x(parsed);
  auto* fun = cast<Var_Fun>(list_ref(cast<Block>(cast<Program>(root)->body)->stmts, 1).as_node());
  cps_transform_x(root);
  Node* body = cast<Program>(root)->body;
  Node* incr_code = callee(stmt(body, 0));
  EXPECT_EQ(arg(stmt(incr_code, 0), 0), incr);
  // function(Q){ Q(__MAKEFUN(function(R, a, b){ ... })) }
  Node* fun_code = callee(stmt(arg(stmt(body, 0), 0), 0));
  Node* made = arg(stmt(fun_code, 0), 0);
  EXPECT_EQ(callee(made), host().makefun);
  auto* out = cast<Var_Fun>(arg(made, 0));
  ASSERT_EQ(out->cls, ClassId::Var_Fun);
  EXPECT_EQ(cdr(out->params), fun->params);
  EXPECT_EQ(out->var_decl, fun->var_decl);
  EXPECT_EQ(out->body->cls, ClassId::Call_Cps);  // ⟦body⟧(R), no block around it
  EXPECT_EQ(arg(out->body, 0), car(out->params).as_node());

  // An object literal keeps its property name nodes.
  Program* obj = parse_text("({a: 1, 'b': 2});");
  Node* lit = list_ref(cast<Block>(obj->body)->stmts, 0).as_node();
  Value names[2] = {cast<Property_Init>(car(cast<Obj_Init>(lit)->inits).as_node())->name,
                    cast<Property_Init>(cadr(cast<Obj_Init>(lit)->inits).as_node())->name};
  Node* r = var_decl_normal_form_x(obj);
  cps_transform_x(r);
  Node* code = callee(stmt(cast<Program>(r)->body, 0));
  Node* last = stmt(arg(stmt(arg(stmt(code, 0), 0), 0), 0), 0);  // K({a: N_0, 'b': N_1})
  auto* rebuilt = cast<Obj_Init>(arg(last, 0));
  ASSERT_EQ(rebuilt->cls, ClassId::Obj_Init);
  EXPECT_NE(static_cast<Node*>(rebuilt), lit);
  EXPECT_EQ(cast<Property_Init>(car(rebuilt->inits).as_node())->name, names[0]);
  EXPECT_EQ(cast<Property_Init>(cadr(rebuilt->inits).as_node())->name, names[1]);
}

TEST(CpsTrans, ForFillsItsAbsentPartsInTheNode) {
  Program* parsed = parse_text("for (;;) break; for (i = 0;;) break;");
  auto* a = cast<For>(list_ref(cast<Block>(parsed->body)->stmts, 0).as_node());
  auto* b = cast<For>(list_ref(cast<Block>(parsed->body)->stmts, 1).as_node());
  Node* init = b->init.as_node();
  cps_transform_x(var_decl_normal_form_x(parsed));
  for (Value part : {a->init, a->test, a->incr, b->test, b->incr}) {
    ASSERT_TRUE(Bool_p(part));
    EXPECT_EQ(cast<Bool>(part.as_node())->val.as_string()->view(), "true");
  }
  EXPECT_EQ(b->init.as_node(), init);
}

TEST(CpsTrans, ErrorsOfThePass) {
  struct Case {
    const char* program;
    const char* error;
  };
  const Case cases[] = {
      {"return 1;", "cps-trans!: no return point #f"},
      {"while (1) { switch (k) { case 1: return; } }", "cps-trans!: no return point #f"},
      {"break;", "cps-trans!: Invalid break statement! #f"},
      {"continue;", "cps-trans!: Invalid continue statement! #f"},
      {"switch (k) { case 1: continue; }", "cps-trans!: Invalid continue statement! #f"},
      {"L: { break L; }", "cps-trans!: Invalid break statement! L"},
      {"L: M: while (1) break L;", "cps-trans!: Invalid break statement! L"},
      {"L: while (1) continue M;", "cps-trans!: Invalid continue statement! M"},
      {"while (1) { (function(){ break; }); }", "cps-trans!: Invalid break statement! #f"},
      {"with (o) x;", "cps-trans!: With statement not supported yet! With"},
      {"for (x in o) ;", "cps-trans!: For-In statement not supported yet! For-In"},
      {"throw 1;", "cps-trans!: Forget node type: Throw"},
      {"try {} catch (e) {} finally {}", "cps-trans!: Forget node type: Try"},
      {"x = /a/;", "cps-trans!: Forget node type: RegExp"},
      {"f()++;", "cps-trans!: Missing case in Postfix.cps-trans! #f"},
  };
  for (const Case& c : cases) EXPECT_EQ(error_text([&] { compile(c.program); }), c.error) << c.program;
  // The ones that the parser does not make: a Pragma, a plain Fun, a
  // Var-Decl-List left in a statement list, an Accsig on no Access.
  auto in_program = [](Node* stmt) {
    return error_text([&] { cps_transform_x(make_Var_Program(make_Block(list({stmt})), Value::False())); });
  };
  EXPECT_EQ(in_program(make_Pragma(make_string("p"))),
            "cps-trans!: Finally I can see what is a Pragma node in Javascript Pragma");
  EXPECT_EQ(in_program(make_Fun(Value::Nil(), make_Block(Value::Nil()))), "cps-trans!: Forget node type: Fun");
  EXPECT_EQ(in_program(make_Var_Decl_List(Value::Nil())), "cps-trans!: Forget node type: Var-Decl-List");
  EXPECT_EQ(in_program(make_Accsig(make_Ref(intern("a")), make_Ref(intern("b")))),
            "cps-trans!-Accsig: Type `Access' expected, `Ref' provided #|Ref id:a|");
  EXPECT_EQ(error_text([] { cps_transform_x(Value::fixnum(3)); }),
            "cps-transform!: Type `Node' expected, `bint' provided 3");
}

TEST(CpsTrans, RefusedSourceNamesAndTargets) {
  struct Case {
    const char* program;
    const char* error;  // after "cps-trans!: "
    const char* at;     // the location: just after the offending name or target
  };
  const Case cases[] = {
      {"f() = 1;", "Invalid assignment target! Call", "test.js:3"},
      {"a, f(x) += 1;", "Invalid assignment target! Call", "test.js:7"},
      {"function f(){ return arguments; }", "Arguments object not supported yet! arguments", "test.js:30"},
      {"var g = function(){ arguments = 1; };", "Arguments object not supported yet! arguments", "test.js:29"},
      {"_this;", "Identifier reserved for the generated code! _this", "test.js:5"},
      {"_c_g = 1;", "Identifier reserved for the generated code! _c_g", "test.js:4"},
      {"y = _res_or_tramp++;", "Identifier reserved for the generated code! _res_or_tramp", "test.js:17"},
      {"++__Tramp;", "Identifier reserved for the generated code! __Tramp", "test.js:9"},
      {"typeof __NEW;", "Identifier reserved for the generated code! __NEW", "test.js:12"},
      {"delete __ACCSIG;", "Identifier reserved for the generated code! __ACCSIG", "test.js:15"},
      {"__ACCESS += 1;", "Identifier reserved for the generated code! __ACCESS", "test.js:8"},
      {"__METHODCALL(1);", "Identifier reserved for the generated code! __METHODCALL", "test.js:12"},
      {"function f(a, _k3){}", "Identifier reserved for the generated code! _k3", "test.js:17"},
      {"var _t7;", "Identifier reserved for the generated code! _t7", "test.js:7"},
      {"function f(){ var _v9_2; }", "Identifier reserved for the generated code! _v9_2", "test.js:23"},
      // The name of a function expression is made at the function's end.
      {"(function __MAKEFUN(){});", "Identifier reserved for the generated code! __MAKEFUN", "test.js:23"},
      // ++ and -- on anything but a name or a property.
      {"x = f()++;", "Missing case in Postfix.cps-trans! #f", "test.js:9"},
  };
  for (const Case& c : cases) {
    auto e = error_from([&] { compile(c.program); });
    EXPECT_EQ(describe(e), std::string("cps-trans!: ") + c.error) << c.program;
    if (e) {
      EXPECT_EQ(location_text(e->location), c.at) << c.program;
    }
  }
  // Not names of the output: property names, labels, `this`, and
  // `arguments` at program level.
  for (const char* ok : {"o._this; o.__FUNCALL = 1;", "({_this: 1, _v2: 2});", "_k1: while (0) break _k1;",
                         "this; (function(){ return this; });", "arguments;", "_v; _vx1; _v1_; _t;"})
    EXPECT_EQ(error_text([&] { compile(ok); }), "(no error)") << ok;
}

TEST(CpsTrans, LongStatementListsTranslate) {
  std::string program;
  for (int i = 0; i < 50000; ++i) program += "x = f(x, 1);\n";
  std::optional<Error> e;
  long depth = 0;
  run_on_big_stack([&] {
    e = error_from([&] {
      Node* body = compile(program)->body;
      // Each statement's continuation holds the next one.
      for (Node* n = body; n && isa<Fun>(n); ++depth) {
        Node* s = stmt(n, 0);
        n = isa<Call_Cps>(s) ? arg(s, 0) : nullptr;
      }
    });
  });
  EXPECT_EQ(describe(e), "(no error)");
  EXPECT_EQ(depth, 50001);
}

}  // namespace
}  // namespace tarnwick
