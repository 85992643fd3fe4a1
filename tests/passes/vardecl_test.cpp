// The var-declaration normal form: hoisted lists per scope, declarations
// turned into assignments in place, function declarations hoisted with
// their values, the shared Decl nodes, and the pass's errors.
#include <gtest/gtest.h>

#include "passes/vardecl.h"
#include "test_support.h"

namespace tarnwick {
namespace {

using test::error_text;
using test::parse_text;
using test::printed;
using test::sexp;

Node* nf(std::string_view text) {
  return var_decl_normal_form_x(parse_text(text));
}

// The names of a hoisted list, or "#f".
std::string names(Value var_decl) {
  if (var_decl.is_false()) return "#f";
  std::string s;
  for (Value l = cast<Var_Decl_List>(var_decl.as_node())->vars; l.is_pair(); l = cdr(l)) {
    if (!s.empty()) s += ' ';
    EXPECT_TRUE(isa<Decl>(car(l).as_node()));
    s += cast<Ref>(car(l).as_node())->id->view();
  }
  return s;
}

Node* stmt(Node* scope_body, long i) { return list_ref(cast<Block>(scope_body)->stmts, i).as_node(); }

TEST(VarDecl, ScopesAndStatements) {
  struct Case {
    const char* program;
    const char* program_names;
    const char* printed;
  };
  const Case cases[] = {
      {"x;", "#f", "x;"},
      {"var x; var x;", "x x", "undefined;undefined;"},
      {"var a = 1, b, c = f();", "a b c", "a=1,c=f();"},
      {"if (p) { var u; } else while (q) { var v = 1; } switch (k) { case 1: var w; }", "u v w",
       "if(p){undefined;}else while(q){v=1;}switch(k){case 1:undefined;}"},
      {"var g = function h(){ var z; };", "g", "g=function h(){undefined;};"},
      {"for (var k in o) s;", "k", "for(k in o)s;"},
      {"for (var i = 0, j; i < n; i++) { var t; }", "i j t", "for(i=0;i<n;i++){undefined;}"},
  };
  for (const Case& c : cases) {
    Node* tree = nf(c.program);
    ASSERT_TRUE(isa<Var_Program>(tree)) << c.program;
    EXPECT_EQ(names(cast<Var_Program>(tree)->var_decl), c.program_names) << c.program;
    EXPECT_EQ(printed(tree), c.printed) << c.program;
  }
}

TEST(VarDecl, TheProgramKeepsItsBodyAndDeclsAreShared) {
  Program* parsed = parse_text("var a = 1, b;");
  Node* body = parsed->body;
  auto* vp = cast<Var_Program>(var_decl_normal_form_x(parsed));
  EXPECT_EQ(vp->body, body);
  // The assignment's lhs is the very Decl of the hoisted list.
  auto* seq = cast<Sequence>(stmt(body, 0));
  auto* assig = cast<Vassig>(car(seq->exprs).as_node());
  EXPECT_EQ(assig->cls, ClassId::Vassig);
  EXPECT_EQ(assig->lhs, car(cast<Var_Decl_List>(vp->var_decl.as_node())->vars).as_node());
}

TEST(VarDecl, FunctionsGetTheirOwnLists) {
  auto* vp = cast<Var_Program>(nf("function f(a){ var x = 1; return function(){ var y; }; }"));
  EXPECT_EQ(names(vp->var_decl), "f");
  auto* assig = cast<Vassig>(stmt(vp->body, 0));
  auto* f = cast<Var_Fun>(assig->rhs);
  ASSERT_TRUE(isa<Var_Fun>(f));
  EXPECT_EQ(sexp(f->params), "[(Param a)]");
  EXPECT_EQ(names(f->var_decl), "x");
  auto* ret = cast<Return>(stmt(f->body, 1));
  EXPECT_EQ(names(cast<Var_Fun>(ret->val.as_node())->var_decl), "y");
  // The named function expression keeps its name, which is not collected.
  auto* vp2 = cast<Var_Program>(nf("var g = function h(){ var z; };"));
  auto* nfun = cast<Named_Fun>(cast<Vassig>(car(cast<Sequence>(stmt(vp2->body, 0))->exprs).as_node())->rhs);
  EXPECT_EQ(names(cast<Var_Fun>(nfun->fun)->var_decl), "z");
}

TEST(VarDecl, FunctionDeclarationsAreHoistedWithTheirValues) {
  // In every statement list the assignments that replace declarations
  // come first, in source order; the rest keeps its order.
  EXPECT_EQ(printed(nf("f(); function f(){} g(); function g(){}")), "f=function(){};g=function(){};f();g();");
  EXPECT_EQ(printed(nf("function o(){ a(); { b(); function b(){} } function a(){} }")),
            "o=function(){a=function(){};a();{b=function(){};b();}};");
  // Those of all case bodies go, in source order, into a block before the
  // switch; a switch in a case body gets its own.
  Node* sw = nf("switch (k) { case 1: x(); function q(){} default: function r(){} "
                "case 2: switch (j) { case 3: function s(){} } }");
  EXPECT_EQ(printed(sw), "{q=function(){};r=function(){};switch(k){case 1:x();default:case 2:{s=function(){};switch(j){case 3:}}}}");
  EXPECT_EQ(names(cast<Var_Program>(sw)->var_decl), "q r s");
  EXPECT_EQ(printed(nf("switch (k) { case 1: x(); }")), "switch(k){case 1:x();}");
  // Declared in a block, as the body of an if or a label: the name goes to
  // the enclosing scope.
  auto* vp = cast<Var_Program>(nf("function o(){ if (p) function f(){} l: function g(){} { function h(){} } }"));
  auto* o = cast<Var_Fun>(cast<Vassig>(stmt(vp->body, 0))->rhs);
  EXPECT_EQ(names(vp->var_decl), "o");
  EXPECT_EQ(names(o->var_decl), "f g h");
  EXPECT_EQ(printed(vp), "o=function(){if(p)f=function(){};l:g=function(){};{h=function(){};}};");
}

TEST(VarDecl, ReturnWithoutValueAndForWithoutParts) {
  EXPECT_EQ(printed(nf("function f(){ for (;;) return; }")), "f=function(){for(;;)return;};");
}

TEST(VarDecl, Errors) {
  EXPECT_EQ(error_text([] { var_decl_normal_form_x(Value::fixnum(3)); }),
            "var-decl-normal-form!: Type `Node' expected, `bint' provided 3");
  EXPECT_EQ(error_text([] { var_decl_normal_form_x(make_Block(Value::Nil())); }),
            "var-decl-nf!: var-decl-nf! can only be apply to program node or function node Block");
  EXPECT_EQ(error_text([] {
              Node* bad = make_Var_Decl_List(list({make_Ref(intern("r"))}));
              var_decl_normal_form_x(make_Program(make_Block(list({bad}))));
            }),
            "var-decl-extract!: Unknown type in list of vars Ref");
  // A try without finally hands the absent part to the checked entry.
  EXPECT_EQ(error_text([] { nf("try { var a; } catch (e) {}"); }),
            "_var-decl-extract!: Type `Node' expected, `bbool' provided #f");
  EXPECT_EQ(error_text([] { Init2Vassig(make_Ref(intern("r"))); }), "Init2Vassig: Type `Assig' expected, `Ref' provided #|Ref id:r|");
}

}  // namespace
}  // namespace tarnwick
