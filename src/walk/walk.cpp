#include "walk/walk.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "ast/registry.h"
#include "core/error.h"
#include "core/list.h"
#include "core/symbol.h"
#include "walk/pass.h"

namespace tarnwick {

namespace {

constexpr const char* kWalkNames[kNumWalkOps] = {"walk0",  "walk1",  "walk2",  "walk3",  "walk4",
                                                 "walk0!", "walk1!", "walk2!", "walk3!", "walk4!"};

constexpr int extra_count(int op) { return op % 5; }
constexpr bool rewrites(int op) { return op >= 5; }

struct WalkTables {
  std::vector<Generic<WalkFn>> generics;
  std::array<Procedure*, kNumWalkOps> entries{};
  std::array<const char*, kNumWalkOps> default_names{};
  std::array<std::array<const char*, kNumClasses>, kNumWalkOps> method_names{};
  std::array<std::array<const char*, kNumClasses>, kNumWalkOps> element_names{};
  // Each class's children as class_desc has them, ended by a null.
  std::array<std::vector<const FieldDesc*>, kNumClasses> children;
};

WalkTables& tables();

const char* persistent(const std::string& s) { return make_string(s)->chars; }

// Where a walk method calls its visiting procedure, as its errors name it:
// the method itself ("walk0!-If"), the loop over a list it rewrites
// ("loop"), or the loop over a list it only reads ("walk0-Block:for-each").
enum class Place { method, loop, element };

const char* place_name(Place where, ClassId c, int op) {
  if (where == Place::loop) return "loop";
  const auto& names = where == Place::method ? tables().method_names : tables().element_names;
  return names[op][static_cast<int>(c)];
}

[[noreturn, gnu::noinline]] void walk_type_error(ClassId c, int op, ClassId expected, Value v) {
  type_error(place_name(Place::method, c, op), class_name_view(expected), v);
}

// The body shared by every walk method: the class test, then each child
// in field order (see walk.h), `visit(child, where)` giving what the walk
// makes of it; `where` is the place that calls p first.  The deepest trees
// nest this loop once per level, so its frame keeps only what the loop
// needs: what the children's walks cannot change is read again after
// them, and the errors find their names themselves.
template <class Visit>
inline Node* for_each_child(ClassId c, int op, Node* n, Visit&& visit) {
  if (!node_is_a(n, c)) walk_type_error(c, op, c, n);
  for (const FieldDesc* const* child = tables().children[static_cast<int>(c)].data(); *child != nullptr; ++child) {
    if ((*child)->kind == FieldKind::LIST) {
      Value l = (*child)->word(n);
      if (rewrites(op)) {
        // An explicit loop over the cells; the list itself stays in place.
        for (;;) {
          if (l.is_nil()) break;
          if (!l.is_pair()) type_error("loop", "pair", l);
          set_car_x(l, visit(car(l), Place::loop));
          l = cdr(l);
        }
      } else {
        for (; l.is_pair(); l = cdr(l)) visit(car(l), Place::element);
      }
      continue;
    }
    Value r = visit((*child)->word(n), Place::method);
    if (!rewrites(op)) continue;
    const FieldDesc* f = *child;
    if (f->kind == FieldKind::NODE && !is_a(r, f->node_class)) walk_type_error(c, op, f->node_class, r);
    f->set_word(n, r);
  }
  return n;
}

Node* walk_children(ClassId c, int op, Node* n, Value env, Value p, const Value* extra) {
  const int k = extra_count(op);
  const int nargs = 2 + k;
  Value args[6];
  args[1] = env;
  for (int i = 0; i < k; ++i) args[2 + i] = extra[i];
  // p is tested once, before its first call.
  bool tested = false;
  return for_each_child(c, op, n, [&](Value child, Place where) {
    if (!tested) {
      check_procedure(place_name(where, c, op), p, nargs);
      tested = true;
    }
    args[0] = child;
    return apply_unchecked(p, args, nargs);
  });
}

template <ClassId C, int Op>
Node* walk_method(Node* n, Value env, Value p, const Value* extra) {
  return walk_children(C, Op, n, env, p, extra);
}

void check_walk_args(const char* who, Value n, Value p) {
  if (!p.is_procedure()) type_error(who, "procedure", p);
  if (!n.is_node()) type_error(who, "Node", n);
}

template <int Op>
Node* walk_default(Node* n, Value, Value p, const Value*) {
  check_walk_args(tables().default_names[Op], n, p);
  raise(kWalkNames[Op], "Internal Error: forgot Node type", make_string(write_value(n)));
}

template <int Op>
Value walk_entry(Procedure* self, const Value* a, int) {
  check_walk_args(self->name, a[0], a[2]);
  return walk_call(static_cast<WalkOp>(Op), a[0].as_node(), a[1], a[2], a + 3);
}

using MethodRow = std::array<WalkFn, kNumWalkOps>;

template <ClassId C, size_t... Op>
constexpr MethodRow method_row(std::index_sequence<Op...>) {
  return {walk_method<C, Op>...};
}

// The methods of every class, generated from the node table.
const MethodRow kMethods[] = {
#define TW_CLASS(Cpp, Name, Super, Abstract, Module) method_row<ClassId::Cpp>(std::make_index_sequence<kNumWalkOps>()),
#include "ast/nodes.def"
};

template <size_t... Op>
constexpr std::array<WalkFn, kNumWalkOps> default_row(std::index_sequence<Op...>) {
  return {walk_default<Op>...};
}
template <size_t... Op>
constexpr std::array<Procedure::Fn, kNumWalkOps> entry_row(std::index_sequence<Op...>) {
  return {walk_entry<Op>...};
}

WalkTables& tables() {
  static WalkTables* t = [] {
    auto* w = new WalkTables();
    constexpr auto defaults = default_row(std::make_index_sequence<kNumWalkOps>());
    constexpr auto entries = entry_row(std::make_index_sequence<kNumWalkOps>());
    for (int op = 0; op < kNumWalkOps; ++op) {
      std::string g = kWalkNames[op];
      w->generics.emplace_back(kWalkNames[op], defaults[op]);
      w->entries[op] = make_procedure(persistent("_" + g), 3 + extra_count(op), entries[op]);
      w->default_names[op] = persistent(g + "-default");
      for (int c = 0; c < kNumClasses; ++c) {
        if (op == 0) {
          w->children[c] = class_desc(static_cast<ClassId>(c)).children;
          w->children[c].push_back(nullptr);
        }
        std::string m = g + "-" + std::string(class_name_view(static_cast<ClassId>(c)));
        w->method_names[op][c] = persistent(m);
        w->element_names[op][c] = persistent(m + ":for-each");
      }
    }
    return w;
  }();
  return *t;
}

// The classes that get walk methods of their own, in declaration order:
// every class of js-nodes but Node, with Fun-Binding right after Labeled.
std::vector<ClassId> classes_with_walk_methods() {
  std::vector<ClassId> order;
  for (int c = 0; c < kNumClasses; ++c) {
    auto id = static_cast<ClassId>(c);
    if (id == ClassId::Node || id == ClassId::Fun_Binding) continue;
    if (class_desc(id).module != Module::js_nodes) continue;
    order.push_back(id);
    if (id == ClassId::Labeled) order.push_back(ClassId::Fun_Binding);
  }
  return order;
}

// For each class, the class whose own generated walk0! method serves it
// once start-up has attached them (kCount for none).
[[gnu::noinline]] std::array<ClassId, kNumClasses> make_generated_walk_owners() {
  std::array<bool, kNumClasses> attached{};
  for (ClassId c : classes_with_walk_methods()) attached[static_cast<int>(c)] = true;
  std::array<ClassId, kNumClasses> t{};
  for (int k = 0; k < kNumClasses; ++k) {
    ClassId owner = static_cast<ClassId>(k);
    while (owner != ClassId::kCount && !attached[static_cast<int>(owner)]) owner = superclass_of(owner);
    t[k] = owner;
  }
  return t;
}

const std::array<ClassId, kNumClasses>& generated_walk_owners() {
  static const std::array<ClassId, kNumClasses> owners = make_generated_walk_owners();
  return owners;
}

}  // namespace

namespace {

constexpr int kWalk0x = static_cast<int>(WalkOp::walk0_x);

// What the pass's entry does with each child, without the call through
// it: the deepest trees nest one such frame per level.  The entry is a
// procedure of the walk's arity, so its test always passes.
[[gnu::noinline]] Node* pass_over_children(ClassId owner, Node* n, Value env, const PassBase& pass) {
  return for_each_child(owner, kWalk0x, n, [&](Value child, Place) -> Value { return pass.checked_call(child, env); });
}

}  // namespace

Node* walk0_x_by_pass(Node* n, Value env, const PassBase& pass) {
  WalkFn fn = walk_generic(WalkOp::walk0_x).dispatch(n);
  const ClassId owner = generated_walk_owners()[static_cast<int>(n->cls)];
  if (owner == ClassId::kCount || fn != kMethods[static_cast<int>(owner)][kWalk0x])
    return fn(n, env, pass.entry(), nullptr);
  return pass_over_children(owner, n, env, pass);
}

Generic<WalkFn>& walk_generic(WalkOp op) { return tables().generics[static_cast<int>(op)]; }
Procedure* walk_checked_entry(WalkOp op) { return tables().entries[static_cast<int>(op)]; }

void walk_object_init() {
  WalkTables& t = tables();
  // walk4 and walk4! get no methods.
  constexpr int kAttached[] = {0, 1, 2, 3, 5, 6, 7, 8};
  for (ClassId c : classes_with_walk_methods())
    for (int op : kAttached) t.generics[op].attach(c, kMethods[static_cast<int>(c)][op]);
}

}  // namespace tarnwick
