// The checked forms that the registry holds as procedure values: creator,
// filler, getters and setters, with their tests, their order and the
// expected-type names of their errors.
#include <gtest/gtest.h>

#include "class_table.h"

namespace tarnwick {
namespace {

using namespace testing_support;

// Checks the procedures stored in class and field descriptors by calling them with good and bad
// arguments and looking at the error, the result and the fields afterwards. The lookups go from a
// class name through class_id to its descriptor. Those for accessors go on through field, which
// also searches inherited fields, so the procedure found may belong to a superclass. Most tests
// then call through the helper call, which derives the argument count from the list it is given.
// The count test uses call_procedure directly, because it needs its own caller name and a count
// that does not fit.
Procedure* creator(const char* cls) { return class_desc(class_id(cls)).creator; }
Procedure* filler(const char* cls) { return class_desc(class_id(cls)).filler; }
Procedure* getter(const char* cls, const char* f) { return field(class_id(cls), f).getter; }
Procedure* setter(const char* cls, const char* f) { return field(class_id(cls), f).setter; }

// The error must carry the name of proc itself, the type it wanted and the very argument that
// failed. When several arguments are wrong, bad therefore shows which of them was tested first.
void expect_type_error(Procedure* proc, const std::vector<Value>& args, const char* expected, Value bad) {
  SCOPED_TRACE(proc->name);
  Error e = raised([&] { call(proc, args); });
  EXPECT_EQ(e.proc_name(), proc->name);
  EXPECT_EQ(e.expected, expected);
  EXPECT_EQ(e.obj, bad);
}

TEST(CheckedForms, TestOrder) {
  // The creator tests from the last argument to the first.
  Value a = Value::fixnum(1), b = Value::fixnum(2), c = Value::fixnum(3);
  // None of the three fixnums is a node, so each could be the one reported; getting c, the third,
  // proves that testing starts at the end.
  expect_type_error(creator("If"), {a, b, c}, "Node", c);
  // Fill, getter and setter test the node first, then the values in order.
  Node* w = make_While(make_NOP(), make_NOP());
  // Here all four arguments are wrong, w because a While is not an If. Reporting w shows that the
  // target node is tested before the values.
  expect_type_error(filler("If"), {w, a, b, c}, "If", w);
  Node* i = make_If(make_NOP(), make_NOP(), make_NOP());
  // With a real If as target the test reaches the values and stops at a, where the creator stopped
  // at c.
  expect_type_error(filler("If"), {i, a, b, c}, "Node", a);
  expect_type_error(setter("If", "test"), {w, a}, "If", w);
  expect_type_error(getter("If", "test"), {w}, "If", w);
}

TEST(CheckedForms, ExpectedTypeNames) {
  Node* node = make_NOP();
  Node* ref = make_Ref(intern("r"));
  Node* decl = make_Decl(intern("d"));
  // A Named-Fun holds a Fun but is a plain Node subclass, so the cases below can use it as a node
  // that a Fun field must refuse.
  Node* named = make_Named_Fun(ref, make_Fun(Value::Nil(), node));
  Node* string = make_String(str("s"));
  Value nil = Value::Nil(), f = Value::False(), s = str("s"), y = sym("y"), one = Value::fixnum(1);
  // In each row bad is the argument the error must hand back, and expected is the type name as the
  // error spells it, such as pair-nil for a list or bint for an integer. Ref and Decl are both
  // refused for a Param field, since Param lies below Ref and beside Decl.
  struct Case {
    Procedure* proc;
    std::vector<Value> args;
    const char* expected;
    Value bad;
  } cases[] = {
      {creator("Program"), {one}, "Node", one},
      {creator("Catch"), {ref, node}, "Param", ref},
      {creator("Catch"), {decl, node}, "Param", decl},
      {creator("Named-Fun"), {node, ref}, "Fun", ref},
      {creator("Named-Fun"), {node, named}, "Fun", named},
      {creator("Named-Continu"), {node, ref}, "Fun", ref},
      {creator("Switch"), {node, f}, "pair-nil", f},
      {creator("Labeled"), {s, node}, "symbol", s},
      {creator("Pragma"), {y}, "bstring", y},
      {creator("RegExp"), {y}, "bstring", y},
      {creator("Array"), {nil, s}, "bint", s},
      {creator("Array"), {f, one}, "pair-nil", f},
      {creator("Array-Element"), {s, node}, "bint", s},
      {creator("Call-Cps"), {one, nil}, "Node", one},
      {creator("Call-Cps"), {node, f}, "pair-nil", f},
      {creator("Try"), {f, f, f}, "Node", f},
      {creator("Var-Fun"), {y, node, f}, "pair-nil", y},
      {setter("Assig-op", "op"), {make_Vassig_op(node, node, intern("+")), s}, "symbol", s},
      {setter("Ref", "id"), {decl, s}, "symbol", s},
      {getter("Assig", "lhs"), {ref}, "Assig", ref},
      {filler("Bool"), {string, one}, "Bool", string},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.proc->name);
    Error e = raised([&] { call(k.proc, k.args); });
    EXPECT_EQ(e.proc_name(), k.proc->name);
    EXPECT_EQ(e.expected, k.expected);
    EXPECT_EQ(e.obj, k.bad);
  }
}

TEST(CheckedForms, WhatPasses) {
  Node* node = make_NOP();
  Value f = Value::False();
  // Subclasses of a declared class pass.
  Node* cont = make_Continu(Value::Nil(), node);
  // Continu lies below Fun, so the fun field takes it, and the field must then hold that same
  // node.
  Value nf = call(creator("Named-Fun"), {node, cont});
  EXPECT_EQ(get(nf.as_node(), "fun"), Value(cont));
  call(creator("Named-Fun"), {node, make_Var_Fun(Value::Nil(), node, f)});
  call(creator("Named-Continu"), {node, make_Cps_Code(Value::Nil(), node)});
  // A list is tested at its head only.
  call(creator("Block"), {cons(Value::fixnum(1), Value::fixnum(2))});
  // Fields of any value are not tested: these creators test nothing, and
  // _make-Try and _make-For only their body.
  call(creator("Return"), {f});
  call(creator("Break"), {sym("l")});
  call(creator("Continue"), {Value::fixnum(5)});
  call(creator("String"), {Value::Nil()});
  // Only the first argument has to be a node. Putting #f there as well makes the same creator
  // raise, as the Try row in ExpectedTypeNames shows.
  call(creator("Try"), {node, f, f});
  call(creator("For"), {f, f, f, node});
  call(creator("Property-Init"), {Value::fixnum(3), node});
  // The inherited accessors take subclass nodes.
  Node* init = make_Init(make_Decl(intern("a")), node);
  // Init declares no lhs of its own, so the lookup yields the getter of Assig, whose node test has
  // to accept an Init.
  EXPECT_EQ(call(getter("Assig", "lhs"), {init}), Value(cast<Init>(init)->lhs));
}

TEST(CheckedForms, SettersStoreAndReturnUnspecified) {
  Value f = Value::False();
  // Each row pairs a field declared to hold any value with a node that has it. Literal is
  // abstract, so its row uses a Number, which inherits val.
  struct Case {
    const char* cls;
    const char* field;
    Node* n;
  } any_fields[] = {
      {"For", "init", make_For(make_NOP(), make_NOP(), make_NOP(), make_NOP())},
      {"Return", "val", make_Return(make_NOP())},
      {"Try", "catch", make_Try(make_NOP(), make_NOP(), make_NOP())},
      {"Var-Program", "var-decl", make_Var_Program(make_NOP(), make_NOP())},
      {"Var-Fun", "var-decl", make_Var_Fun(Value::Nil(), make_NOP(), make_NOP())},
      {"Literal", "val", make_Number(str("1"))},
      {"Property-Init", "name", make_Property_Init(make_NOP(), make_NOP())},
      {"Break", "id", make_Break(sym("l"))},
  };
  for (const Case& k : any_fields) {
    SCOPED_TRACE(k.field);
    // The setter returns the unspecified value, not the value it stored.
    EXPECT_EQ(call(setter(k.cls, k.field), {k.n, f}), Value::Unspec());
    EXPECT_EQ(get(k.n, k.field), f);
    EXPECT_EQ(call(getter(k.cls, k.field), {k.n}), f);
    // Storing a pair over the #f shows that a later call replaces the earlier value and that quite
    // different kinds of value are accepted.
    Value other = cons(sym("x"), Value::Nil());
    call(setter(k.cls, k.field), {k.n, other});
    EXPECT_EQ(get(k.n, k.field), other);
  }
  Node* r = make_Ref(intern("a"));
  EXPECT_EQ(call(setter("Ref", "id"), {r, sym("b")}), Value::Unspec());
  EXPECT_EQ(cast<Ref>(r)->id, intern("b"));
}

TEST(CheckedForms, FailingCallChangesNothing) {
  Node* t = make_NOP();
  Node* th = make_NOP();
  Node* el = make_NOP();
  auto* i = make_If(t, th, el);
  Value bad = Value::fixnum(9);
  // Only the last value is wrong. A fill that stored each value right after testing it would
  // already have replaced test and then when else failed, so all tests must come before the first
  // store.
  raised([&] { call(filler("If"), {i, make_Ref(intern("x")), make_Ref(intern("y")), bad}); });
  EXPECT_EQ(i->test, t);
  EXPECT_EQ(i->then, th);
  EXPECT_EQ(i->else_, el);
  raised([&] { call(setter("If", "then"), {i, bad}); });
  EXPECT_EQ(i->then, th);
}

TEST(CheckedForms, FillReturnsItsNode) {
  auto* vf = make_Var_Fun(Value::Nil(), make_NOP(), Value::False());
  Value params = list({make_Param(intern("p"))});
  Node* body = make_Block(Value::Nil());
  Value decl = make_Var_Decl_List(Value::Nil());
  // The values follow the field order with inherited fields first: params and body from Fun, then
  // var-decl from Var-Fun.
  Value r = call(filler("Var-Fun"), {vf, params, body, decl});
  EXPECT_EQ(r, Value(vf));
  EXPECT_EQ(vf->params, params);
  EXPECT_EQ(vf->body, body);
  EXPECT_EQ(vf->var_decl, decl);
  // Node has no field; its fill returns its argument.
  EXPECT_EQ(call(filler("Node"), {Node_nil()}), Value(Node_nil()));
  // The unchecked fill too.
  Node* b = make_Block(Value::Nil());
  // The unchecked fill takes a bare array with one value per field and no count; Block has the
  // single field stmts.
  Value stmts[] = {list({make_NOP()})};
  EXPECT_EQ(fill_node_x(b, stmts), b);
  EXPECT_EQ(cast<Block>(b)->stmts, stmts[0]);
}

TEST(CheckedForms, CallingWithTheWrongCount) {
  Procedure* mk = creator("If");
  // Two arguments are too few for the creator of If, which takes three, and too many for the
  // getter below, which takes one.
  Value args[] = {make_NOP(), make_NOP()};
  Error e = raised([&] { call_procedure("caller", mk, args, 2); });
  // A count error is named after the caller with a suffix, and the procedure itself is the object.
  // Errors from inside a checked form carry the form's own name instead.
  EXPECT_EQ(e.proc_name(), "caller:Wrong number of arguments");
  EXPECT_EQ(e.obj, Value(mk));
  Error g = raised([&] { call_procedure("caller", getter("If", "test"), args, 2); });
  EXPECT_EQ(g.proc_name(), "caller:Wrong number of arguments");
  // A value that is no procedure gives a type error under the plain caller name, without the
  // suffix of a count error.
  Error n = raised([&] { call_procedure("caller", Value::False(), args, 2); });
  EXPECT_EQ(n.proc_name(), "caller");
  EXPECT_EQ(n.expected, "procedure");
  EXPECT_EQ(n.obj, Value::False());
}

}  // namespace
}  // namespace tarnwick
