/*
 * Compares the printer's text with exact strings in the compressed and the pretty layout. Tables
 * of source texts are parsed and printed through pp, while trees built by hand go to printed,
 * js_out or the checked entries, which take untyped values. Some tests parse the output again,
 * since text can look right and still mean another tree. The error tests also look at the port,
 * because the printer writes while it walks and can leave a beginning behind when it fails. The
 * last tests print very large trees, on a separate stack where the walk has to recurse.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ast/registry.h"
#include "core/stack.h"
#include "print_util.h"

namespace tarnwick::test {
namespace {

struct Case {
  const char* src;
  const char* out;
};

// Each source is parsed and printed on its own with the default indent width of 3. The source is
// added to a failure because one test runs many rows.
void expect_table(const std::vector<Case>& cases, bool compress) {
  for (const Case& c : cases) EXPECT_EQ(pp(c.src, compress), c.out) << "source: " << c.src;
}

// ---- layouts and precedence, from parsed text --------------------------------

TEST(PrinterPrecedence, ParenthesesComeBackOnlyWhereTheTreeNeedsThem) {
  // Parentheses of the source are gone once it is parsed, so those in the output come from the
  // shape of the tree. A right operand of equal rank keeps them for operators such as - and |, as
  // in a-(b-c), while a&&(b&&c) becomes a&&b&&c; assignments and conditionals nest to the right
  // without them. An object or function at the start of a statement needs them, or it would be
  // read as a block or a declaration.
  expect_table({
                   {"f((a, b));", "f((a,b));"},
                   {"x = (a, b);", "x=(a,b);"},
                   {"a-(b-c); (a-b)-c;", "a-(b-c);a-b-c;"},
                   {"a&&(b&&c); a||(b||c); (a||b)&&c; a&&(b||c);", "a&&b&&c;a||b||c;(a||b)&&c;a&&(b||c);"},
                   {"a|(b|c); (a|b)|c; a&(b&c); a^(b^c); a|(b&c);", "a|(b|c);a|b|c;a&(b&c);a^(b^c);a|b&c;"},
                   {"a*(b/c); (a*b)/c; a+b*c; (a+b)*c;", "a*(b/c);a*b/c;a+b*c;(a+b)*c;"},
                   {"a<<(b+c); (a<b)==c; a==(b<c); a===(b==c);", "a<<b+c;a<b==c;a==b<c;a===(b==c);"},
                   {"-(a+b); -a+b; !(a&&b);", "-(a+b);-a+b;!(a&&b);"},
                   {"(a=b)?c:d; a?b:(c?d:e); (a?b:c)?d:e;", "(a=b)?c:d;a?b:c?d:e;(a?b:c)?d:e;"},
                   {"a=(b=c); (a,b)?c:d; a?(b,c):d;", "a=b=c;(a,b)?c:d;a?(b,c):d;"},
                   {"({}).x; (function(){})(); (function f(){}).call(x);",
                    "({}).x;(function(){})();(function f(){}).call(x);"},
                   {"var f = function(){}; a + {};", "var f=function(){};a+({});"},
                   {"new (a.b); (new F).x; new (a[b])(c); (new F)();", "new a.b();new F().x;new a[b](c);new F()();"},
                   {"(a++).x; (-a).x; (a+b).c; (a+b)[c]; (a.b)();", "(a++).x;(-a).x;(a+b).c;(a+b)[c];a.b();"},
                   {"(a,b)[c]; typeof (a+b); (typeof a)+b;", "(a,b)[c];typeof (a+b);typeof a+b;"},
               },
               true);
}

TEST(PrinterPrecedence, InInsideForHead) {
  // In the first part of a for head a bare in would turn the loop into a for-in, so (a in b) keeps
  // its parentheses there, also below an assignment or a !. Inside call arguments, array brackets,
  // object braces and the middle of a conditional the in cannot be mistaken, and no pair is added.
  // The last row shows that an ordinary statement needs none.
  expect_table({
                   {"for((a in b);;);", "for((a in b);;);"},
                   {"for(f(a in b);;);", "for(f(a in b);;);"},
                   {"for(x = (a in b);;);", "for(x=(a in b);;);"},
                   {"for (var x = (a in b);;) {}", "for(var x=(a in b);;){}"},
                   {"for (x = [a in b], y = {k: a in b};;);", "for(x=[a in b],y={k:a in b};;);"},
                   {"for (x = c ? (a in b) : d;;);", "for(x=c?a in b:d;;);"},
                   {"for (x = !(a in b);;);", "for(x=!(a in b);;);"},
                   {"for (var k in o) f(); for (a.b in c) ;", "for(var k in o)f();for(a.b in c);"},
                   {"x = a in b;", "x=a in b;"},
               },
               true);
}

TEST(PrinterCompressed, Statements) {
  // An empty else disappears, since an if without else holds an empty statement in that place: if
  // (a) ; else ; prints as if(a);. A function declaration ends without a semicolon, so g();
  // follows its brace directly. The last three rows have the shape that trampoline insertion gives
  // a program, including a function called at once in an initialiser, where it needs no
  // parentheses.
  expect_table({
                   {"if (a) b(); else c();", "if(a)b();else c();"},
                   {"if (a) {b();} else if (c) {d();} else {e();}", "if(a){b();}else if(c){d();}else{e();}"},
                   {"if (a) if (b) x(); else y(); else z();", "if(a)if(b)x();else y();else z();"},
                   {"if (a) ; else ;", "if(a);"},
                   {"for (var i = 0, j = 1; i < n; i++) {}", "for(var i=0,j=1;i<n;i++){}"},
                   {"for(;x;)f(); for(;;);", "for(;x;)f();for(;;);"},
                   {"do f(); while (x); do {f();} while (x);", "do f();while(x);do{f();}while(x);"},
                   {"switch (x) {case 1: f(); break; default: g();}", "switch(x){case 1:f();break;default:g();}"},
                   {"switch (x) {}", "switch(x){}"},
                   {"try {f();} catch (e) {g();} finally {h();}", "try{f();}catch(e){g();}finally{h();}"},
                   {"try {} finally {}", "try{}finally{}"},
                   {"return; return x; break; break L; continue; continue L; throw e;",
                    "return;return x;break;break L;continue;continue L;throw e;"},
                   {"L: while (x) f(); M: {}", "L:while(x)f();M:{}"},
                   {"with (o) f();", "with(o)f();"},
                   {"function f(a, b) {return a;} g();", "function f(a,b){return a;}g();"},
                   {"; {}", ";{}"},
                   {"while(_res_or_tramp instanceof __Tramp)_res_or_tramp=_res_or_tramp.restart();",
                    "while(_res_or_tramp instanceof __Tramp)_res_or_tramp=_res_or_tramp.restart();"},
                   {"return _c_g++, _c_g < 40 ? f(x) : new __Tramp(f, x);",
                    "return _c_g++,_c_g<40?f(x):new __Tramp(f,x);"},
                   {"var _c_g = 0, _res_or_tramp = function(k){}(function(){});",
                    "var _c_g=0,_res_or_tramp=function(k){}(function(){});"},
               },
               true);
}

TEST(PrinterCompressed, Expressions) {
  // A string key becomes a dotted name where it can: o['name'] prints as o.name, but a reserved
  // word, a key with a space and a key beginning with a digit stay in brackets. So does a key on a
  // number, as in 1.['toString'], where a dot would meet the number's own. A final comma after an
  // element adds nothing to the array and is dropped, while [a,,] keeps both commas for its hole.
  // new F gains an empty argument list.
  expect_table({
                   {"0x1F; 'a\\'b'; /a+/gi; \"q\";", "0x1F;'a\\'b';/a+/gi;\"q\";"},
                   {"o.name; o['name']; o[\"name\"]; o['a b']; o['if']; o['$x']; o['1a']; o[1];",
                    "o.name;o.name;o.name;o['a b'];o['if'];o['$x'];o['1a'];o[1];"},
                   {"1..toString; 1.5['x'];", "1.['toString'];1.5['x'];"},
                   {"x = {a: 1, 'b c': 2, 3: 4, 'if': 5}; x = {};", "x={a:1,'b c':2,3:4,'if':5};x={};"},
                   {"new F; new F(a, b); f(); f(a)(b);", "new F();new F(a,b);f();f(a)(b);"},
                   {"new new A; new A.B(1).c();", "new new A()();new A.B(1).c();"},
                   {"x -= 1; x |= 1; x >>>= 2; a || b; a | b; a instanceof B;",
                    "x-=1;x|=1;x>>>=2;a||b;a|b;a instanceof B;"},
                   {"typeof x; void 0; delete o.p; !a; ~a; x++; x--; ++x; --x;",
                    "typeof x;void 0;delete o.p;!a;~a;x++;x--;++x;--x;"},
                   {"f = function (a, b) {return a;}; f = function(){}; f = function g(){};",
                    "f=function(a,b){return a;};f=function(){};f=function g(){};"},
                   {"x = [a,,b]; x = [a,,]; x = [,]; x = [a,]; x = []; x = [,a];",
                    "x=[a,,b];x=[a,,];x=[,];x=[a];x=[];x=[,a];"},
                   {"this.x; null; true; false;", "this.x;null;true;false;"},
                   {"a ? b : c; a, b, c;", "a?b:c;a,b,c;"},
               },
               true);
}

TEST(PrinterPretty, Statements) {
  // Indentation grows by 3 columns a level. An else follows a closing brace on the same line but
  // starts its own line after a single statement, and an else-if stays at the column of the first
  // if. Case labels stand at the column of their switch, while the statement under a label is
  // indented.
  expect_table({
                   {"x=1;if(x)y();", "x = 1;\nif (x)\n   y();\n"},
                   {"if (a) b(); else c();", "if (a)\n   b();\nelse\n   c();\n"},
                   {"if (a) {b();} else if (c) {d();} else {e();}",
                    "if (a) {\n   b();\n} else if (c) {\n   d();\n} else {\n   e();\n}\n"},
                   {"if (a) b(); else if (c) d();", "if (a)\n   b();\nelse if (c)\n   d();\n"},
                   {"for (var i = 0, j = 1; i < n; i++) {}", "for (var i = 0, j = 1; i < n; i++) {\n}\n"},
                   {"for(;x;)f();", "for (; x;)\n   f();\n"},
                   {"for (k in o) f();", "for (k in o)\n   f();\n"},
                   {"do f(); while (x);", "do\n   f();\nwhile (x);\n"},
                   {"do {f();} while (x);", "do {\n   f();\n} while (x);\n"},
                   {"while (x) {f();}", "while (x) {\n   f();\n}\n"},
                   {"switch (x) {case 1: f(); break; default: g();}",
                    "switch (x) {\ncase 1:\n   f();\n   break;\ndefault:\n   g();\n}\n"},
                   {"try {f();} catch (e) {g();} finally {h();}",
                    "try {\n   f();\n} catch(e) {\n   g();\n} finally {\n   h();\n}\n"},
                   {"L: while (x) f();", "L:\n   while (x)\n      f();\n"},
                   {"function f(a, b) {return a;}", "function f(a, b) {\n   return a;\n}\n"},
                   {"{a(); {b();}}", "{\n   a();\n   {\n      b();\n   }\n}\n"},
                   {"; {}", ";\n{\n}\n"},
               },
               false);
}

TEST(PrinterPretty, Expressions) {
  // A function inside an expression is indented from a column handed down with the expression, not
  // from the start of its line. As an argument of f it has column 3, so the body stands at 6 and
  // the closing brace at 3. The value of a second declarator has column 10, which puts the body at
  // 13 and the brace at 10.
  expect_table({
                   {"a+b; a=b; a+=b; a?b:c; f(a,b); a in b; typeof a;",
                    "a + b;\na = b;\na += b;\na? b: c;\nf(a, b);\na in b;\ntypeof a;\n"},
                   {"x = [a,,b]; x = {a: 1, 'b c': 2, 3: 4, 'if': 5};",
                    "x = [a,, b];\nx = {a: 1, 'b c': 2, 3: 4, 'if': 5};\n"},
                   {"f(function (a) {return a;});", "f(function(a) {\n      return a;\n   });\n"},
                   {"x = function () {};", "x = function() {\n   };\n"},
                   {"var a = 1, b = function () {return 2;};",
                    "var a = 1, b = function() {\n             return 2;\n          };\n"},
               },
               false);
}

// Every text printed reads back as the same tree: printing it again gives
// the same text, in both layouts, and the pretty text reads back as the
// compressed one does.
TEST(PrinterRoundTrip, PrintingIsAFixedPoint) {
  // The texts put side by side what could run together or regroup in print, such as - -z, - --d,
  // nested else branches, new over calls, and regular expressions next to a division or a
  // multiplication.
  const char* sources[] = {
      "var a = 1, b; a = b = c ? d : e, f; x += -y - -z + +w;",
      "for (var i = 0; i < n; i++) for (k in o) if (a) b(); else { c(); }",
      "function f(a) { return function g(b) { return a + b; }; } f(1)(2);",
      "L: do { if (x) continue L; else break; } while (x && !y || z);",
      "switch (a) { case 1: case 2: x(); default: y(); case 3: }",
      "try { throw new Error('x'); } catch (e) { with (e) f(); } finally { g(); }",
      "x = [1,,{a: [2, 3], 'b': function () {}},]; y = /re/g.test(s) ? x[0] : x.length;",
      "a = typeof b === 'undefined' ? void 0 : delete b.c; d = e instanceof F && g in h;",
      "new (f())(); new (a.b().c)(); new (new A().b)(); new new A()(); new A().b();",
      "x = a - -b + +c - --d + ++e; y = x++ + +z; w = a / /re/ / b; q = a < !--b;",
      "if (a) { if (b) c(); } else d(); while (x) if (y) z(); else w();",
      "(function () { return this; })(); ({}).toString(); x = {}.y;",
      "a = b ? c : d ? e : f; g = (h, i); j = (k = l) ? m : n;",
      "x = /*c/; y = a * /re/; z = /*d/ * /e/g;",
  };
  for (const char* src : sources) {
    for (bool compress : {true, false}) {
      std::string once = pp(src, compress);
      EXPECT_EQ(pp(once, compress), once) << "source: " << src << (compress ? " (compressed)" : " (pretty)");
    }
    // A text that had turned into another tree on its first printing could still be stable
    // afterwards. Taking the pretty text through the compressed layout and comparing it with the
    // direct result shows a disagreement between the layouts that the loop above cannot see.
    EXPECT_EQ(pp(pp(src, false), true), pp(src, true)) << "source: " << src;
  }
}

// ---- hand-built trees ---------------------------------------------------------------

TEST(PrinterEntry, ProgramAndSingleNodes) {
  Program* p = program(list({ref("a"), call(ref("b"))}));
  EXPECT_EQ(printed(p), "a;b();");
  EXPECT_EQ(printed(p, false), "a;\nb();\n");
  // Any node is printed as a statement: an expression gets its ";".
  EXPECT_EQ(printed(bin(ref("a"), "+", ref("b"))), "a+b;");
  EXPECT_EQ(printed(bin(ref("a"), "+", ref("b")), false), "a + b;\n");
  // A program's statements stand at column 0 whatever column is asked for.
  OutputPort* out = open_output_string();
  checked_stmt_out(program(list({block(list({ref("a")}))})), 6, out, false);
  EXPECT_EQ(out->str(), "{\n   a;\n}\n");
}

TEST(PrinterEntry, IndentWidth) {
  Node* b = block();
  // The output of this call is dropped. It leaves the indent width at 3 for the two calls below,
  // which take a column but no width.
  js_out(b, open_output_string(), true, 3);
  OutputPort* out = open_output_string();
  checked_stmt_out(b, 3, out, true);
  // The column matters in the pretty layout alone: the compressed block is just {}, while this one
  // is moved three columns to the right, its closing brace too.
  checked_stmt_out(b, 3, out, false);
  EXPECT_EQ(out->str(), "{}   {\n   }\n");

  Program* p = program(list({if_(ref("a"), block(list({call(ref("b"))})))}));
  // A width of 0 takes away the indentation but keeps the line breaks.
  EXPECT_EQ(printed(p, false, 0), "if (a) {\nb();\n}\n");
  EXPECT_EQ(printed(p, false, 5), "if (a) {\n     b();\n}\n");
  // A call without a width uses 3, not the width of the call before.
  out = open_output_string();
  js_out(p, out);
  EXPECT_EQ(out->str(), "if (a) {\n   b();\n}\n");
  // The width is state shared by the printing calls. js_out sets it, here to its default, so an
  // entry that takes no width depends on the js_out before it.
  EXPECT_EQ(indent_width, 3);
}

TEST(PrinterEntry, KeywordArguments) {
  Node* t = block(list({ref("a")}));
  Value port = open_output_string();
  Value kw1[] = {sym("indent-width"), Value::fixnum(2)};
  checked_js_out(t, port, kw1);
  // Zero is not false, so it turns compression on, and the width of 1 has nothing to act on.
  Value kw2[] = {sym("compress?"), Value::fixnum(0), sym("indent-width"), Value::fixnum(1)};
  checked_js_out(t, port, kw2);
  // Without keywords the defaults come back, pretty and 3, whatever the calls before have set.
  checked_js_out(t, port);
  EXPECT_EQ(port.as_output_port()->str(), "{\n  a;\n}\n{a;}{\n   a;\n}\n");

  struct Bad {
    std::vector<Value> kw;
    Value tree, port;
    // js-out reports errors in the keywords themselves, _js-out those in the types of the
    // arguments.
    const char* proc;
    const char* message_or_type;
  };
  Value good = open_output_string();
  // The second row names a keyword with no value after it. The last row has a bad width, tree and
  // port together, and the width is the one reported.
  const Bad bad[] = {
      {{sym("width"), Value::fixnum(2)}, t, good, "js-out", "Illegal keyword argument"},
      {{sym("compress?")}, t, good, "js-out", ""},
      {{sym("indent-width"), make_string("2")}, t, good, "_js-out", "bint"},
      {{}, t, Value::fixnum(1), "_js-out", "output-port"},
      {{}, Value::False(), good, "_js-out", "Node"},
      // Every test comes before anything is written.
      {{sym("indent-width"), Value::True()}, Value::False(), Value::fixnum(1), "_js-out", "bint"},
  };
  for (const Bad& b : bad) {
    auto e = error_of([&](OutputPort*) { checked_js_out(b.tree, b.port, b.kw); });
    ASSERT_TRUE(e.has_value()) << b.message_or_type;
    EXPECT_EQ(e->proc_name(), b.proc);
    if (e->is_type_error()) {
      EXPECT_EQ(e->expected, b.message_or_type);
    } else if (*b.message_or_type) {
      EXPECT_EQ(e->message, b.message_or_type);
    }
  }
  // The rows with a usable port share this one, so a single look after the loop covers them
  // together.
  EXPECT_EQ(good.as_output_port()->str(), "");
}

TEST(PrinterExpressions, LiteralsAndNamesAsTheTreeHoldsThem) {
  struct {
    Node* expr;
    const char* out;
  } cases[] = {
      {make_Number(Value::fixnum(40)), "40;"},
      {make_Bool(Value(make_string("true"))), "true;"},
      {make_Bool(Value::False()), "false;"},
      {make_Undefined(Value::fixnum(0)), "undefined;"},
      {make_Null(Value(sym("null"))), "null;"},
      {make_String(Value(make_string("'restart'"))), "'restart';"},
      {make_Lib_Binding(sym("__FUNCALL")), "__FUNCALL;"},
      {make_Decl(sym("x")), "x;"},
      {make_Param(sym("p")), "p;"},
      {make_Init(make_Decl(sym("x")), num("1")), "x=1;"},
      {make_Sequence(list({make_Fun_Binding(make_Decl(sym("f")), make_Fun(Value::Nil(), block()))})),
       "f=function(){};"},
      {make_Cps_Code(list({make_Param(sym("k"))}), block()), "(function(k){});"},
      {make_Call_Cont(ref("k"), list({num("1")})), "k(1);"},
      {make_Call_Cps(ref("f"), list({make_Named_Continu(make_Decl(sym("r")), make_Continu(Value::Nil(), block()))})),
       "f(function r(){});"},
      // A named function whose name is absent (false) prints without one.
      {make_Call(ref("f"), list({make_Named_Continu(nullptr, make_Continu(list({make_Param(sym("v"))}), block()))})),
       "f(function(v){});"},
      {make_Pragma(make_string("P")), "(P);"},
      {make_Sequence(list({make_Pragma(make_string("P")), bin(ref("a"), "+", make_Pragma(make_string("Q")))})),
       "(P),a+(Q);"},
  };
  for (auto& c : cases) EXPECT_EQ(printed(c.expr), c.out);
  // A function declaration printed as a statement.
  EXPECT_EQ(printed(make_Fun_Binding(make_Decl(sym("f")), make_Fun(list({make_Param(sym("a"))}), block()))),
            "function f(a){}");
}

// The output of the CPS passes: a finalised program with its prologue and
// loop, shared nodes standing in many places, a function's own hoisted
// list kept aside in `var-decl` (never printed), and the literals the
// passes make (Number 40 and 0 as integers, Undefined 0, Bool "true").
TEST(PrinterCpsTrees, FinalisedProgram) {
  // These nodes are made once and used in many places, as the trampoline pass does with its
  // counter, limit and class. Parentheses and columns must therefore follow from the place where a
  // node stands, not from the node alone.
  Ref* c_g = ref("_c_g");
  Ref* res = ref("_res_or_tramp");
  Ref* tramp = ref("__Tramp");
  Number* forty = make_Number(Value::fixnum(40));
  // Builds return _c_g++,_c_g<40?f(x):new __Tramp(f,x). The same f and x nodes hang under both
  // branches, so the result is a graph with shared children.
  auto trampoline_test = [&](Node* f, Node* x) {
    return make_Return(make_Sequence(
        list({post(c_g, "++"), make_Cond(bin(c_g, "<", forty), call(f, list({x})), make_New(tramp, list({f, x})))})));
  };
  auto var1 = [](Node* name, Node* value) { return make_Var_Decl_List(list({make_Init(name, value)})); };
  Ref* k = make_Param(sym("k"));
  Ref* t1 = ref("_t1");
  Node* host_call =
      make_Call_Cps(make_Lib_Binding(sym("__FUNCALL")), list({k, ref("f"), make_Undefined(Value::fixnum(0))}));
  Node* cont = make_Continu(list({make_Param(sym("v"))}), block(list({make_Return(host_call)})));
  Node* named = make_Named_Continu(make_Decl(sym("g")), make_Cps_Code(Value::Nil(), block()));
  // The first and third parts are false, which a for takes as absent: for(;true;).
  Node* loop = make_For(Value::False(), make_Bool(Value(make_string("true"))), Value::False(),
                        make_Vassig(ref("y"), named));
  // The third argument is the hoisted list; its name, hidden, must not turn up in either output.
  Node* fun = make_Var_Fun(
      list({k}), block(list({var1(ref("_this"), ref("this")), var1(t1, cont), loop, trampoline_test(t1, ref("x"))})),
      make_Var_Decl_List(list({make_Decl(sym("hidden"))})));
  // The program function is itself the callee, standing as an initialiser. It cannot be read as a
  // declaration there and stays without parentheses.
  Node* prologue = make_Var_Decl_List(
      list({make_Init(c_g, make_Number(Value::fixnum(0))),
            make_Init(res, call(fun, list({make_Continu(Value::Nil(), block())})))}));
  Node* restart = make_While(bin(res, "instanceof", tramp),
                             make_Vassig(res, call(make_Access(res, str("'restart'")))));
  // var x comes from the statement list and is printed; the list beside the body, though also a
  // Var_Decl_List, is not.
  Node* program = make_Var_Program(block(list({make_Var_Decl_List(list({make_Decl(sym("x"))})), prologue, restart})),
                                   make_Var_Decl_List(list({make_Decl(sym("hidden"))})));
  EXPECT_EQ(printed(program),
            "var x;var _c_g=0,_res_or_tramp=function(k){var _this=this;"
            "var _t1=function(v){return __FUNCALL(k,f,undefined);};"
            "for(;true;)y=function g(){};return _c_g++,_c_g<40?_t1(x):new __Tramp(_t1,x);}(function(){});"
            "while(_res_or_tramp instanceof __Tramp)_res_or_tramp=_res_or_tramp.restart();");
  // Pretty: the callee stands at column 10 (second declarator 7, plus w for
  // the value), its argument at 13.
  EXPECT_EQ(printed(program, false),
            "var x;\n"
            "var _c_g = 0, _res_or_tramp = function(k) {\n"
            "             var _this = this;\n"
            "             var _t1 = function(v) {\n"
            "                       return __FUNCALL(k, f, undefined);\n"
            "                    };\n"
            "             for (; true;)\n"
            "                y = function g() {\n"
            "                   };\n"
            "             return _c_g++, _c_g < 40? _t1(x): new __Tramp(_t1, x);\n"
            "          }(function() {\n"
            "             });\n"
            "while (_res_or_tramp instanceof __Tramp)\n"
            "   _res_or_tramp = _res_or_tramp.restart();\n");
}

// A declaration printed in two steps, as the compile that prints at once
// does, comes out as its one-element list does: both layouts, at a column,
// with a value that needs parentheses and one that nests statements.
TEST(PrinterCpsTrees, DeclarationInTwoStepsPrintsAsItsList) {
  Node* fun = make_Continu(list({make_Param(sym("v"))}), block(list({make_Return(call(ref("k"), list({ref("v")})))})));
  Node* values[] = {fun, make_Sequence(list({ref("a"), ref("b")})), make_Number(Value(make_string("1")))};
  for (Node* value : values) {
    for (bool compress : {true, false}) {
      for (long column : {0L, 5L}) {
        OutputPort* whole = open_output_string();
        stmt_out(make_Var_Decl_List(list({make_Init(ref("_t1"), value)})), column, whole, compress);
        OutputPort* steps = open_output_string();
        // Head and value write to one port in the order of the text and get the same column and
        // layout. The value needs the column as well, because a function in it indents its body
        // from there.
        var_init_head_out(ref("_t1"), column, steps, compress);
        var_init_value_out(value, column, steps, compress);
        // Equal text means that the second step also writes the end of the statement, which the
        // list writes for itself.
        EXPECT_EQ(steps->str(), whole->str()) << "compress " << compress << ", column " << column;
      }
    }
  }
}

// ---- faults mended -------------------------------------------------------------------

// Trees that the plain precedence rules would print as text that reads back
// as another tree.  Each prints as shown, and that text parses back to the
// tree printed.
TEST(PrinterFaults, TextReadsBackAsTheSameTree) {
  Node* a = ref("a");
  Node* b = ref("b");
  auto stmt1 = [](Node* x) { return list({x}); };
  // Three dangers are covered. An argument list can go to the wrong call: new f()() would
  // construct f and call the result. Two tokens can fuse: a- -b without its space gives a--b, a
  // division before a regular expression gives //, which starts a comment, and a<!--b holds the
  // comment opener <!--. An else can join the nearest if, so a then branch that ends in an if
  // without else is put in braces.
  struct {
    const char* what;
    Node* stmt;
    const char* out;
  } cases[] = {
      {"class of new is a call", make_New(call(ref("f")), Value::Nil()), "new (f())();"},
      {"class of new is an access on a call", make_New(dot(call(ref("f")), "x"), Value::Nil()), "new (f().x)();"},
      {"class of new is a longer chain", make_New(make_Access(dot(call(ref("f")), "x"), ref("i")), stmt1(a)),
       "new (f().x[i])(a);"},
      {"class of new is an access on a new", make_New(dot(make_New(ref("A"), Value::Nil()), "b"), Value::Nil()),
       "new (new A().b)();"},
      {"new of new needs nothing", make_New(make_New(ref("A"), Value::Nil()), Value::Nil()), "new new A()();"},
      {"call of a new needs nothing", call(make_New(ref("F"), Value::Nil())), "new F()();"},
      {"- -x", un("-", un("-", ref("x"))), "- -x;"},
      {"+ +x", un("+", un("+", ref("x"))), "+ +x;"},
      {"- --x", un("-", un("--", ref("x"))), "- --x;"},
      {"+ ++x", un("+", un("++", ref("x"))), "+ ++x;"},
      {"a - -b", bin(a, "-", un("-", b)), "a- -b;"},
      {"a - --b", bin(a, "-", un("--", b)), "a- --b;"},
      {"a + ++b", bin(a, "+", un("++", b)), "a+ ++b;"},
      {"a + +b", bin(a, "+", un("+", b)), "a+ +b;"},
      {"x++ + +y", bin(post(ref("x"), "++"), "+", un("+", ref("y"))), "x++ + +y;"},
      {"x-- - y", bin(post(ref("x"), "--"), "-", ref("y")), "x-- -y;"},
      {"a / /re/", bin(a, "/", make_RegExp(make_string("/re/"))), "a/ /re/;"},
      {"a /= /re/", make_Vassig_op(a, make_RegExp(make_string("/re/")), sym("/")), "a/=/re/;"},
      // A regular expression may begin with "*" when no "*/" follows in the
      // source (the "/*" then opens no comment); the printer must not make one.
      {"/*c/ then a * /re/",
       make_Sequence(list({make_Vassig(ref("x"), make_RegExp(make_string("/*c/"))),
                           bin(a, "*", make_RegExp(make_string("/=re/"))),
                           bin(make_RegExp(make_string("/*d/")), "*", make_RegExp(make_string("/e/")))})),
       "x=/*c/,a* /=re/,/*d/ * /e/;"},
      {"a < !--b", bin(a, "<", un("!", un("--", b))), "a< !--b;"},
      {"dangling else: then is an else-less if", if_(a, if_(b, call(ref("x"))), call(ref("y"))),
       "if(a){if(b)x();}else y();"},
      {"dangling else: then ends in an else-if chain without else",
       if_(a, if_(b, call(ref("x")), if_(ref("c"), call(ref("y")))), call(ref("z"))),
       "if(a){if(b)x();else if(c)y();}else z();"},
      {"dangling else: then is a loop ending in an if", if_(a, make_While(b, if_(ref("c"), call(ref("x")))), call(ref("y"))),
       "if(a){while(b)if(c)x();}else y();"},
      {"dangling else: for, for-in, with, label",
       if_(a,
           make_For(Value::False(), Value::False(), Value::False(),
                    make_For_In(ref("k"), ref("o"),
                                make_With(ref("w"), make_Labeled(sym("L"), if_(ref("c"), call(ref("x"))))))),
           call(ref("y"))),
       "if(a){for(;;)for(k in o)with(w)L:if(c)x();}else y();"},
      {"dangling else inside an else-if chain", if_(a, call(ref("x")), if_(b, if_(ref("c"), call(ref("y"))), call(ref("z")))),
       "if(a)x();else if(b){if(c)y();}else z();"},
      {"no guard when the inner if has its else", if_(a, if_(b, call(ref("x")), call(ref("y"))), call(ref("z"))),
       "if(a)if(b)x();else y();else z();"},
  };
  for (auto& c : cases) {
    // The case gets a fresh Program for each print, but the statement node stays the same, so a
    // block added by this first print is there for the later steps. The second print must find it
    // and not wrap the branch again.
    std::string text = printed(program(list({c.stmt})));
    EXPECT_EQ(text, c.out) << c.what;
    // The tree as it stands after printing (the guard may have put a block
    // around a then branch) is what the text reads back as.
    EXPECT_EQ(parse_sexp(text), sexp(c.stmt)) << c.what;
    EXPECT_EQ(printed(program(list({c.stmt}))), text) << c.what << ": printing again";
  }
}

TEST(PrinterFaults, DanglingElseGuardKeepsItsBlock) {
  // An if without else is the then branch of one that has an else; printed bare, the else would go
  // to b.
  If* inner = if_(ref("b"), call(ref("x")));
  If* outer = if_(ref("a"), inner, call(ref("y")));
  EXPECT_EQ(printed(outer, false), "if (a) {\n   if (b)\n      x();\n} else\n   y();\n");
  // Printing alters the tree: the guard puts a Block into outer->then. Whoever kept the old branch
  // still holds the inner if, which is moved into the block and not copied.
  ASSERT_TRUE(isa<Block>(outer->then));
  EXPECT_EQ(car(cast<Block>(outer->then)->stmts), Value(inner));
  // With the inner else present the tree is left alone.
  If* full = if_(ref("a"), if_(ref("b"), call(ref("x")), call(ref("y"))), call(ref("z")));
  // Taken before printing, because printing is what might replace the branch; the text itself is
  // not looked at.
  Node* then = full->then;
  printed(full);
  EXPECT_EQ(full->then, then);
}

// ---- errors -----------------------------------------------------------------------------

TEST(PrinterErrors, ForgottenClassesAndOperators) {
  // A node of the general Literal class, allocated directly. It has no printed form, so the
  // printer refuses it and reports its value, 7.
  Node* literal = allocate_node(ClassId::Literal);
  cast<Literal>(literal)->val = Value::fixnum(7);
  struct {
    Node* tree;
    const char* proc;
    const char* message;
    std::string obj;
    // What stood on the port when the error came. The text f(( shows that the parenthesis around
    // an argument is opened before its class is found to have no printed form. The operator @ is
    // refused before its left operand is printed, since a is not in the text.
    const char* written;
  } cases[] = {
      {make_Sequence(list({make_Return(Value::False())})), "expr-out", "Internal error: forgot node-type", "Return", ""},
      {call(ref("f"), list({make_Array_Element(0, ref("a"))})), "expr-out", "Internal error: forgot node-type",
       "Array-Element", "f(("},
      {literal, "Literal-out", "Internal Error: forgot literal type", "7", ""},
      {bin(ref("a"), "@", ref("b")), "lhs-req", "Internal Error: missed an op", "@", ""},
      {bin(bin(ref("a"), "@", ref("b")), "+", ref("c")), "lhs-req", "Internal Error: missed an op", "@", "("},
  };
  for (auto& c : cases) {
    std::string written;
    auto e = error_of([&](OutputPort* p) { js_out(c.tree, p, true); }, &written);
    ASSERT_TRUE(e.has_value()) << c.message;
    EXPECT_EQ(e->proc_name(), c.proc);
    EXPECT_EQ(e->message, c.message);
    EXPECT_EQ(display_value(e->obj), c.obj);
    EXPECT_EQ(written, c.written);
  }
}

TEST(PrinterErrors, TypeErrors) {
  Node* key_not_literal = make_Obj_Init(list({make_Property_Init(Value::fixnum(1), ref("v"))}));
  // A Number holding an integer prints well as an expression, 40 for one, but as a property key
  // its value must be a string.
  Node* key_text_not_string = make_Obj_Init(list({make_Property_Init(make_Number(Value::fixnum(1)), ref("v"))}));
  // An absent part of a for is false; the number 1 or an empty list in its place is a type error.
  // An if is different: its empty else is a NOP, and a null else is refused after the word else is
  // written. Sequences and declaration lists need a first element, so for them the empty list
  // itself is an error.
  struct {
    Node* tree;
    const char* expected;
    const char* written = nullptr;  // the text written before the error, when checked
  } cases[] = {
      {make_Sequence(Value::Nil()), "pair"},
      {make_Var_Decl_List(Value::Nil()), "pair", "var "},
      {make_For(Value::fixnum(1), Value::False(), Value::False(), make_NOP()), "Node", "for("},
      {make_For(ref("i"), Value::False(), Value::Nil(), make_NOP()), "Node", "for(i;;"},
      {make_Return(Value(make_string("x"))), "Node", "return"},
      {make_If(ref("a"), call(ref("x")), nullptr), "Node", "if(a)x();else"},
      {make_Try(block(), Value::fixnum(0), Value::False()), "Node", "try{}"},
      {make_Try(block(), make_Catch(make_Param(sym("e")), block()), Value::fixnum(0)), "Node", "try{}catch(e){}"},
      {block(list({Value::fixnum(3)})), "Node"},
      {call(ref("f"), Value::fixnum(3)), "pair"},
      {make_Access(ref("o"), make_String(Value::fixnum(1))), "bstring"},
      {key_not_literal, "Literal"},
      {key_text_not_string, "bstring"},
      {make_Obj_Init(list({ref("x")})), "Property-Init"},
      {make_Array(list({ref("x")}), 1), "Array-Element"},
      {make_Named_Fun(make_Decl(sym("f")), ref("notafun")), "Fun"},
  };
  for (auto& c : cases) {
    std::string written;
    auto e = error_of([&](OutputPort* p) { js_out(c.tree, p, true); }, &written);
    ASSERT_TRUE(e.has_value()) << c.expected;
    EXPECT_TRUE(e->is_type_error()) << e->describe();
    EXPECT_EQ(e->expected, c.expected) << e->describe();
    if (c.written) {
      EXPECT_EQ(written, c.written) << e->describe();
    }
  }
  // Both checked entries take any value and are called directly, so the bad value reaches them
  // without a parent node.
  auto e = error_of([](OutputPort* p) { checked_expr_out(Value::fixnum(1), false, false, 0, p, true); });
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->proc_name(), "expr-out");
  EXPECT_EQ(e->expected, "Node");
  e = error_of([](OutputPort* p) { checked_stmt_out(Value::Nil(), 0, p, true); });
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->expected, "Node");
}

// ---- deep trees ---------------------------------------------------------------------------

std::string print_on_big_stack(Node* tree, bool compress = true, size_t stack = kBigStackBytes) {
  // Filled on the other stack and read after that run has ended. An Error raised during printing
  // reaches the caller too, on which the small-stack test relies.
  std::string text;
  run_on_big_stack([&] { text = printed(tree, compress); }, stack);
  return text;
}

std::string repeat(std::string_view s, size_t n) {
  std::string r;
  r.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) r += s;
  return r;
}

TEST(PrinterDeep, LongChainsPrintByLoops) {
  // These trees are printed without a larger stack, where one frame for each of a million levels
  // could not be expected to fit.
  constexpr size_t kLong = 1000000;
  Node* a = ref("a");
  // a+a+...+a, nested to the left; printed on the test's own stack.
  Node* sum = a;
  // Starts at 1 because sum already holds one operand: a million operands and 999999 plus signs.
  for (size_t i = 1; i < kLong; ++i) sum = bin(sum, "+", a);
  EXPECT_EQ(printed(sum), "a" + repeat("+a", kLong - 1) + ";");

  // Access and call chains: a.b().b()...
  Node* chain = a;
  for (size_t i = 0; i < kLong / 10; ++i) chain = call(dot(chain, "b"));
  EXPECT_EQ(printed(chain), "a" + repeat(".b()", kLong / 10) + ";");

  // A long else-if chain.
  Node* ifs = make_NOP();
  Node* x = call(ref("x"));
  // Built from the inside out: the first if made gets the NOP as its else and ends the chain. They
  // all share one test node and one call node.
  for (size_t i = 0; i < kLong; ++i) ifs = if_(a, x, ifs);
  // The innermost if has no else.
  std::string text = printed(ifs);
  EXPECT_EQ(text, repeat("if(a)x();else ", kLong - 1) + "if(a)x();");
  // The pretty layout keeps the chain at one column.
  Node* few = make_NOP();
  for (size_t i = 0; i < 1000; ++i) few = if_(a, x, few);
  // 999 else parts, then an if without one. The call stays at column 3 to the end, so the text
  // grows in step with the chain.
  EXPECT_EQ(printed(few, false), repeat("if (a)\n   x();\nelse ", 999) + "if (a)\n   x();\n");
}

TEST(PrinterDeep, DeepNestingRecursesUnderTheGuard) {
  constexpr size_t kDeep = 100000;
  Node* a = ref("a");
  Node* ifs = call(ref("x"));
  // None of these ifs has an else, so the guard for a dangling else has nothing to wrap.
  for (size_t i = 0; i < kDeep; ++i) ifs = if_(a, ifs);
  EXPECT_EQ(print_on_big_stack(ifs), repeat("if(a)", kDeep) + "x();");

  Node* parens = a;
  // Two turns give -(-(a+a)+a): each sum sits under a minus and needs its parentheses, so the
  // opening ones gather at the front and the closing ones follow each +a.
  for (size_t i = 0; i < kDeep; ++i) parens = un("-", bin(parens, "+", a));
  std::string text = print_on_big_stack(parens);
  EXPECT_EQ(text, repeat("-(", kDeep) + "a" + repeat("+a)", kDeep) + ";");

  Node* assigns = a;
  for (size_t i = 0; i < kDeep; ++i) assigns = make_Vassig(a, assigns);
  EXPECT_EQ(print_on_big_stack(assigns), repeat("a=", kDeep) + "a;");

  // On a small stack deep trees fail cleanly.  A right operand that is its
  // method's last call may reuse the method's frame, so the assignments
  // nest on the left here, inside parentheses.
  Node* lhs_assigns = a;
  for (size_t i = 0; i < kDeep; ++i) lhs_assigns = make_Vassig(lhs_assigns, a);
  for (Node* t : {ifs, parens, lhs_assigns}) {
    // One mebibyte, too little for 100000 nested levels. The overrun has to come back as an Error;
    // a real stack overflow would end the process and the tests after this one with it.
    auto e = error_of([&](OutputPort*) { print_on_big_stack(t, true, size_t{1} << 20); });
    ASSERT_TRUE(e.has_value());
    EXPECT_NE(e->message.find("Nesting too deep"), std::string::npos) << e->describe();
  }
}

}  // namespace
}  // namespace tarnwick::test
