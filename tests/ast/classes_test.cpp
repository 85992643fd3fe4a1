// The class hierarchy, the registry, class tests, constructors and the
// default instances, checked against the hand-written table of
// class_table.h.
#include <gtest/gtest.h>

#include <string>

#include "class_table.h"

namespace tarnwick {
namespace {

using namespace testing_support;

// Holds the class registry and the node constructors against the hand-written class table. Most
// tests loop over the table or the registry, use the class name to find the other side, and
// compare the two. Three switches turn a declared field type into what a test needs: matches gives
// the descriptor kind, sample an argument, and expected_default the default value, so a new field
// type has to be added to each. Node, Param and Fun fields share one kind and differ only in the
// class they require. The abstract classes are left out of the creator loop and have their own
// test at the end.
bool matches(const FieldDesc& f, T t) {
  switch (t) {
    case T::Node: return f.kind == FieldKind::NODE && f.node_class == ClassId::Node;
    case T::Param: return f.kind == FieldKind::NODE && f.node_class == ClassId::Param;
    case T::Fun: return f.kind == FieldKind::NODE && f.node_class == ClassId::Fun;
    case T::List: return f.kind == FieldKind::LIST;
    case T::Sym: return f.kind == FieldKind::SYMBOL;
    case T::Str: return f.kind == FieldKind::STRING;
    case T::Int: return f.kind == FieldKind::INT;
    case T::Any: return f.kind == FieldKind::ANY;
  }
  return false;
}

// Registration order: declaration order with Fun-Binding moved after
// RegExp, the last class of js-nodes.
std::vector<std::string> expected_registration_order() {
  std::vector<std::string> order;
  for (const ClassRow& r : class_rows()) {
    // In the table Fun-Binding stands before its superclass Vassig. Leaving it out here and adding
    // it after RegExp puts it behind Vassig, as the rule that superclasses come first demands.
    if (std::string_view(r.name) == "Fun-Binding") continue;
    order.push_back(r.name);
    if (std::string_view(r.name) == "RegExp") order.push_back("Fun-Binding");
  }
  return order;
}

TEST(Registry, DescriptorsMatchTheClassTable) {
  const auto& reg = class_registry();
  // A wrong size ends the test here, before the loop below uses registry positions to index the
  // expected order.
  ASSERT_EQ(reg.size(), 63u);
  std::vector<std::string> order = expected_registration_order();
  for (size_t i = 0; i < reg.size(); ++i) {
    const ClassDesc& d = *reg[i];
    SCOPED_TRACE(order[i]);
    EXPECT_EQ(d.cname, order[i]) << "registration position " << i;
    const ClassRow& r = row(order[i]);
    EXPECT_EQ(d.name, intern(r.name));
    EXPECT_EQ(d.abstract, r.abstract);
    EXPECT_EQ(d.module, r.extra ? Module::js_nodes_extra : Module::js_nodes);
    if (r.super) {
      // Asserted and not just expected, because the next line dereferences the pointer.
      ASSERT_NE(d.super, nullptr);
      EXPECT_EQ(d.super->cname, r.super);
    } else {
      EXPECT_EQ(d.super, nullptr);
    }
    // The loop below indexes the descriptor's fields by table position, so differing sizes must
    // stop the test first.
    ASSERT_EQ(d.own_fields.size(), r.own.size());
    for (size_t k = 0; k < r.own.size(); ++k) {
      EXPECT_EQ(d.own_fields[k]->cname, r.own[k].name);
      EXPECT_EQ(d.own_fields[k]->name, intern(r.own[k].name));
      EXPECT_TRUE(matches(*d.own_fields[k], r.own[k].type)) << r.own[k].name;
    }
    std::vector<FieldRow> all = all_fields_of(r.name);
    ASSERT_EQ(d.all_fields.size(), all.size());
    // Names and order are enough here: the types of inherited fields are checked when the loop
    // reaches the class that declares them.
    for (size_t k = 0; k < all.size(); ++k) EXPECT_EQ(d.all_fields[k]->cname, all[k].name);
  }
}

TEST(Registry, EveryClassAfterItsSuperclass) {
  const auto& reg = class_registry();
  for (size_t i = 0; i < reg.size(); ++i) {
    if (!reg[i]->super) continue;
    bool seen = false;
    // Only positions before i are searched, so a superclass registered later, or not at all,
    // leaves seen false.
    for (size_t k = 0; k < i; ++k) seen |= reg[k] == reg[i]->super;
    EXPECT_TRUE(seen) << reg[i]->cname;
  }
}

TEST(Registry, ProcedureNames) {
  const ClassDesc& d = class_desc(ClassId::If);
  EXPECT_STREQ(d.creator->name, "_make-If");
  EXPECT_STREQ(d.allocator->name, "%allocate-If");
  EXPECT_STREQ(d.nil_builder->name, "If-nil");
  EXPECT_STREQ(d.filler->name, "_fill-If!");
  // Own fields are indexed in declaration order, so for If index 0 is test and index 2 is else.
  EXPECT_STREQ(d.own_fields[0]->getter->name, "_If-test");
  EXPECT_STREQ(d.own_fields[2]->setter->name, "_If-else-set!");
  // Index 0 is var-decl here, since the body inherited from Program is not among the own fields.
  EXPECT_STREQ(class_desc(ClassId::Var_Program).own_fields[0]->setter->name, "_Var-Program-var-decl-set!");
  // Classes without own fields have no accessors; inherited fields use the
  // declaring class's.
  EXPECT_TRUE(class_desc(ClassId::Decl).own_fields.empty());
  EXPECT_STREQ(field(ClassId::Init, "lhs").getter->name, "_Assig-lhs");
  EXPECT_STREQ(field(ClassId::String, "val").setter->name, "_Literal-val-set!");
}

// An instance of every class: the allocator's for the concrete ones, the
// default instance for the two abstract ones.
Value instance_of(const ClassDesc& d) { return d.abstract ? default_instance(d.id) : call(d.allocator, {}); }

TEST(ClassTest, SubclassesPassNonNodesFail) {
  const auto& reg = class_registry();
  for (const ClassDesc* value_class : reg) {
    Value v = instance_of(*value_class);
    ASSERT_TRUE(v.is_node());
    // The instance must be of exactly this class; one of a subclass would make the expectations
    // below wrong.
    EXPECT_EQ(v.as_node()->cls, value_class->id);
    // Every class is tested against every class, 63 times 63 or 3969 pairs. Both the predicate
    // procedure and is_a must agree with the table, so a class that passes too much is caught as
    // well as one that passes too little.
    for (const ClassDesc* test_class : reg) {
      bool want = below(value_class->cname, test_class->cname);
      EXPECT_EQ(call(test_class->predicate, {v}), Value::boolean(want))
          << value_class->cname << " tested against " << test_class->cname;
      EXPECT_EQ(is_a(v, test_class->id), want);
    }
  }
  // The symbol and the string spell a class name and the pair holds a node, yet none of them is a
  // node itself.
  Value non_nodes[] = {Value::False(), Value::True(), Value::Nil(), Value::Unspec(), Value::fixnum(0),
                       sym("If"), str("If"), cons(make_NOP(), Value::Nil())};
  for (Value v : non_nodes)
    for (const ClassDesc* c : reg) {
      EXPECT_EQ(call(c->predicate, {v}), Value::False()) << write_value(v) << " vs " << c->cname;
      EXPECT_FALSE(is_a(v, c->id));
    }
  // The typed helpers agree.
  Node* d = make_Decl(intern("a"));
  EXPECT_TRUE(Ref_p(d));
  EXPECT_TRUE(isa<Ref>(d));
  EXPECT_FALSE(Decl_p(make_Ref(intern("a"))));
  EXPECT_FALSE(Node_p(Value::False()));
  // Null children are fine here because the unchecked constructors only store, and the class test
  // looks at the node alone.
  EXPECT_TRUE(isa<Assig>(make_Fun_Binding(nullptr, nullptr)));
  // Init comes under Assig by way of Vassig, a different branch from Assig-op.
  EXPECT_FALSE(isa<Assig_op>(make_Init(nullptr, nullptr)));
  // Var-Fun and Cps-Code are siblings below Fun, and a sibling must not pass.
  EXPECT_FALSE(isa<Cps_Code>(make_Var_Fun(Value::Nil(), nullptr, Value::False())));
}

// A distinct value of a declared type.
Value sample(T t, int k) {
  // The index k keeps the fields of one node apart: for k = 1 a symbol is v1 and an integer is
  // 101. A creator that swapped two fields of the same type would then be noticed. The Fun sample
  // ignores k and is a Continu, so it also covers a subclass in a Fun field.
  std::string tag = "v" + std::to_string(k);
  switch (t) {
    case T::Node: return make_Ref(intern(tag));
    case T::Param: return make_Param(intern(tag));
    case T::Fun: return make_Continu(Value::Nil(), make_NOP());
    case T::List: return list({make_Ref(intern(tag))});
    case T::Sym: return intern(tag);
    case T::Str: return make_string(tag);
    case T::Int: return Value::fixnum(100 + k);
    case T::Any: return cons(Value::fixnum(k), Value::Nil());
  }
  return Value::False();
}

TEST(Constructor, CreatorTakesEveryFieldInheritedFirst) {
  for (const ClassRow& r : class_rows()) {
    // The creators of abstract classes raise; AbstractClasses checks them.
    if (r.abstract) continue;
    SCOPED_TRACE(r.name);
    const ClassDesc& d = class_desc(class_id(r.name));
    std::vector<FieldRow> fields = all_fields_of(r.name);
    std::vector<Value> args;
    // For Assig-op this gives a Ref named v0 for lhs, a Ref named v1 for rhs and the symbol v2 for
    // op. A class without fields, such as NOP, gets an empty list and a count of 0.
    for (size_t k = 0; k < fields.size(); ++k) args.push_back(sample(fields[k].type, static_cast<int>(k)));
    Value n = call_procedure("test", d.creator, args.data(), static_cast<int>(args.size()));
    ASSERT_TRUE(n.is_node());
    EXPECT_EQ(n.as_node()->cls, d.id);
    for (size_t k = 0; k < fields.size(); ++k) {
      const FieldDesc& f = field(d.id, fields[k].name);
      EXPECT_EQ(f.get(n.as_node()), args[k]) << fields[k].name;
      // The checked getter of the declaring class reads the same.
      EXPECT_EQ(call(f.getter, {n}), args[k]) << fields[k].name;
    }
  }
}

TEST(Constructor, UncheckedConstructorsStoreInOrder) {
  Node* l = make_Ref(intern("l"));
  Node* r = make_Ref(intern("r"));
  auto* b = make_Binary(l, intern("+"), r);
  EXPECT_EQ(b->lhs, l);
  EXPECT_EQ(b->op, intern("+"));
  EXPECT_EQ(b->rhs, r);
  // The operator comes last here although it stands in the middle for Binary: lhs and rhs are
  // inherited from Assig, and op is added by Assig-op.
  auto* a = make_Accsig_op(l, r, intern("-"));
  EXPECT_EQ(a->lhs, l);
  EXPECT_EQ(a->rhs, r);
  EXPECT_EQ(a->op, intern("-"));
  Value params = list({make_Param(intern("x"))});
  auto* vf = make_Var_Fun(params, l, Value::False());
  EXPECT_EQ(vf->params, params);
  EXPECT_EQ(vf->body, l);
  EXPECT_EQ(vf->var_decl, Value::False());
  EXPECT_EQ(vf->cls, ClassId::Var_Fun);
  // Nothing is tested: any value is stored.
  auto* s = make_Switch(nullptr, Value::fixnum(3));
  EXPECT_EQ(s->cases, Value::fixnum(3));
}

// Node-typed fields default to the shared default instance of the declared class, so they can be
// compared by identity. The caller handles string fields itself and does not use the result for
// them.
Value expected_default(T t) {
  switch (t) {
    case T::Node: return default_instance(ClassId::Node);
    case T::Param: return default_instance(ClassId::Param);
    case T::Fun: return default_instance(ClassId::Fun);
    case T::List: return Value::Nil();
    case T::Sym: return intern("_");
    case T::Int: return Value::fixnum(0);
    case T::Any: return Value::Unspec();
    case T::Str: break;  // checked by content below
  }
  return Value::False();
}

TEST(DefaultInstance, EveryClassByDeclaredType) {
  for (const ClassRow& r : class_rows()) {
    SCOPED_TRACE(r.name);
    const ClassDesc& d = class_desc(class_id(r.name));
    Value nil = call(d.nil_builder, {});
    ASSERT_TRUE(nil.is_node());
    EXPECT_EQ(nil.as_node()->cls, d.id) << "a default instance is of exactly its class";
    // A second call must give the same node, and default_instance must lead to it as well, so
    // whoever changes a default instance changes it for all its users.
    EXPECT_EQ(call(d.nil_builder, {}), nil) << "shared";
    EXPECT_EQ(Value(default_instance(d.id)), nil);
    for (const FieldRow& f : all_fields_of(r.name)) {
      Value v = get(nil.as_node(), f.name);
      if (f.type == T::Str) {
        // The assertion guards as_string on the next line.
        ASSERT_TRUE(v.is_string()) << f.name;
        EXPECT_EQ(v.as_string()->view(), "");
      } else {
        EXPECT_EQ(v, expected_default(f.type)) << f.name << " holds " << write_value(v);
      }
    }
  }
}

TEST(DefaultInstance, NamedCases) {
  Node* node_nil = Node_nil();
  EXPECT_EQ(node_nil->cls, ClassId::Node);
  // The default Node is of the root class itself, so it passes the test for Node and fails the
  // test for each subclass.
  for (const ClassDesc* c : class_registry()) EXPECT_EQ(is_a(node_nil, c->id), c->id == ClassId::Node) << c->cname;

  If* i = If_nil();
  EXPECT_EQ(i->test, node_nil);
  EXPECT_EQ(i->then, node_nil);
  EXPECT_EQ(i->else_, node_nil);
  EXPECT_EQ(Catch_nil()->exception, Param_nil());
  EXPECT_EQ(Param_nil()->id, intern("_"));
  EXPECT_EQ(Named_Fun_nil()->fun, Fun_nil());
  // Named-Continu inherits fun with its declared type Fun, so the default is the Fun instance and
  // not a Continu.
  EXPECT_EQ(Named_Continu_nil()->fun, Fun_nil());
  EXPECT_EQ(Fun_nil()->cls, ClassId::Fun);
  EXPECT_EQ(Block_nil()->stmts, Value::Nil());
  // The member is a plain integer; the same field read through its descriptor gives the fixnum 0.
  EXPECT_EQ(Array_nil()->len, 0);
  EXPECT_EQ(Pragma_nil()->str->view(), "");
  EXPECT_EQ(Literal_nil()->val, Value::Unspec());
  EXPECT_EQ(Literal_nil()->cls, ClassId::Literal);
  // A field of any value starts as unspecified, which must stay distinct from #f, a value such a
  // field can also be given.
  EXPECT_NE(Return_nil()->val, Value::False());
  EXPECT_EQ(Return_nil()->val, Value::Unspec());
  EXPECT_EQ(For_nil()->init, Value::Unspec());
  EXPECT_EQ(For_nil()->test, Value::Unspec());
  EXPECT_EQ(For_nil()->incr, Value::Unspec());
  EXPECT_EQ(Labeled_nil()->id, intern("_"));
  // The casts give both pointers a common type to compare. Decl lies below Ref but must have a
  // default instance of its own.
  EXPECT_NE(static_cast<Node*>(Ref_nil()), static_cast<Node*>(Decl_nil()));
  EXPECT_EQ(Decl_nil()->id, intern("_"));
}

TEST(AbstractClasses, CreatorAndAllocatorRaise) {
  struct Case {
    ClassId c;
    const char* name;
    const char* alloc_name;
  } cases[] = {{ClassId::Node, "Node", "%allocate-Node"}, {ClassId::Literal, "Literal", "%allocate-Literal"}};
  for (const Case& k : cases) {
    const ClassDesc& d = class_desc(k.c);
    // Whatever arguments the creator is given.
    for (int nargs : {0, 1, 3}) {
      std::vector<Value> args(nargs, Value::fixnum(1));
      Error e = raised([&] { call_procedure("test", d.creator, args.data(), nargs); });
      // The creator's error is named after the class, whereas the allocator's error below carries
      // the name of the allocator procedure.
      EXPECT_EQ(e.proc, Value(intern(k.name)));
      EXPECT_EQ(e.message, "Can't make instance of abstract classes");
      EXPECT_EQ(e.obj, Value(intern(k.name)));
    }
    Error e = raised([&] { call(d.allocator, {}); });
    EXPECT_EQ(e.proc_name(), k.alloc_name);
    EXPECT_EQ(e.message, "Can't allocate instance of abstract classes");
    EXPECT_EQ(e.obj, Value(intern(k.name)));
    // The allocator normally takes no argument; with one too many the abstract-class error still
    // wins.
    Error e1 = raised([&] { call(d.allocator, {Value::fixnum(1)}); });
    EXPECT_EQ(e1.message, "Can't allocate instance of abstract classes");
  }
  // The concrete allocator makes a fresh node with its fields unset.
  Value a = call(class_desc(ClassId::If).allocator, {});
  Value b = call(class_desc(ClassId::If).allocator, {});
  EXPECT_NE(a, b);
  EXPECT_TRUE(get(a.as_node(), "test").is_unset());
}

}  // namespace
}  // namespace tarnwick
