// Planning the trampoline: one walk over the optimised CPS tree that
// numbers the calls and marks them, then finalisation of the functions
// it met.  Nothing of the tree is changed until the walk has succeeded.
#include "passes/trampoline_plan.h"

#include <array>
#include <cstring>
#include <deque>
#include <limits>

#include "ast/registry.h"
#include "core/list.h"
#include "core/stack.h"
#include "passes/finalize.h"
#include "passes/trampoline.h"
#include "walk/walk.h"

namespace tarnwick {

namespace {

bool is_trampolined_call(const Node* n) { return isa<Call_Cps>(n) || isa<Call_Cont>(n); }

// The guard of this walk declines instead of raising: the trampoline's
// own walk then reports the nesting as it always has.  Out of line, so
// that its probe takes no room on the walk's frames.
[[gnu::noinline]] bool stack_nearly_out() {
  char probe;
  char* limit = stack_limit ? stack_limit : stack_limit_slow();
  return &probe < limit;
}

// What the planner needs of each class, looked up once per node.
struct ClassPlan {
  // Whether the walks visit exactly its children, as the planner does.
  // Not so for For (its body is no child), for classes no walk method
  // serves, and for a class served by an ancestor's method that knows
  // fewer children.
  bool walked = false;
  bool call = false;     // a Call-Cps or a Call-Cont
  bool var_fun = false;  // a Var-Fun
  const std::vector<const FieldDesc*>* children = nullptr;
};

const std::array<ClassPlan, kNumClasses>& class_plans() {
  static const std::array<ClassPlan, kNumClasses> table = [] {
    std::array<ClassPlan, kNumClasses> t{};
    const Generic<WalkFn>& walk = walk_generic(WalkOp::walk0_x);
    for (int k = 0; k < kNumClasses; ++k) {
      auto c = static_cast<ClassId>(k);
      ClassId owner = c;
      while (owner != ClassId::kCount && !walk.has_own_method(owner)) owner = superclass_of(owner);
      t[k].walked = c != ClassId::For && owner != ClassId::kCount &&
                    class_desc(owner).children.size() == class_desc(c).children.size();
      t[k].call = class_is_a(c, ClassId::Call_Cps) || class_is_a(c, ClassId::Call_Cont);
      t[k].var_fun = class_is_a(c, ClassId::Var_Fun);
      t[k].children = &class_desc(c).children;
    }
    return t;
  }();
  return table;
}

class Planner {
 public:
  Planner(TrampolinePlan& plan, long base, const Node* hole)
      : plan_(plan), base_(base), hole_(hole), classes_(class_plans()) {}

  // The node that replaces `n`, or null to decline.  This frame stays
  // open on every level of the deepest inputs, so it keeps only what the
  // walk over the children needs; the rest is done out of line.
  Node* visit(Node* n) {
    if (stack_nearly_out()) return nullptr;
    if (n == hole_) drawn_before_hole_ = drawn_;
    const ClassPlan& k = classes_[static_cast<int>(n->cls)];
    if (!k.walked) return nullptr;
    const size_t slot = k.call ? open_call(n) : kNoSlot;
    // What the children's visits cannot change is read again after them
    // rather than kept.
    const std::vector<const FieldDesc*>& children = *k.children;
    for (size_t i = 0; i < children.size(); ++i) {
      Value v = children[i]->word(n);
      if (children[i]->kind == FieldKind::LIST) {
        for (; v.is_pair(); v = cdr(v)) {
          if (!car(v).is_node()) return nullptr;
          Node* r = visit(car(v).as_node());
          if (r == nullptr) return nullptr;
          if (r != car(v).as_node()) replace_in_cell(v.as_pair(), r);
        }
        if (!v.is_nil()) return nullptr;
        continue;
      }
      if (!v.is_node()) return nullptr;
      Node* r = visit(v.as_node());
      if (r == nullptr) return nullptr;
      if (r == children[i]->word(n).as_node()) continue;
      const FieldDesc* f = children[i];
      if (f->kind == FieldKind::NODE && !node_is_a(r, f->node_class)) return nullptr;
      replace_in_field(n, f, r);
    }
    const ClassPlan& after = classes_[static_cast<int>(n->cls)];
    if (!after.call && !after.var_fun) return n;
    return close(n, slot);
  }

  void undo() {
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) std::memcpy(it->word, &it->old, sizeof it->old);
  }

  long drawn() const { return drawn_; }
  long drawn_before_hole() const { return drawn_before_hole_; }
  const std::vector<Var_Fun*>& funs() const { return funs_; }

 private:
  // The slot of a call with no _t numbers.
  static constexpr size_t kNoSlot = std::numeric_limits<size_t>::max();

  // A call met on the way down: the slot of its _t numbers when it has one
  // argument.
  [[gnu::noinline]] size_t open_call(Node* n) {
    Value args = static_cast<Call*>(n)->args;
    if (!args.is_pair() || !cdr(args).is_nil()) return kNoSlot;
    plan_.firsts.push_back(0);
    return plan_.firsts.size() - 1;
  }

  // A call or a Var-Fun once its children are planned: what replaces it,
  // or null to decline.
  [[gnu::noinline]] Node* close(Node* n, size_t slot) {
    const ClassPlan& k = classes_[static_cast<int>(n->cls)];
    if (k.var_fun) funs_.push_back(static_cast<Var_Fun*>(n));
    if (!k.call) return n;
    auto* c_node = static_cast<Call*>(n);
    if (slot == kNoSlot) return make_Return(c_node);
    const long first = base_ + drawn_ + 1;
    if (first + 1 > std::numeric_limits<uint32_t>::max()) return nullptr;
    plan_.firsts[slot] = static_cast<uint32_t>(first);
    drawn_ += 2;
    if (trampoline_test_is_block(c_node->fun, car(c_node->args))) return make_Block(list({n}));
    return make_Return(c_node);
  }

  // A word of the tree (a list cell's car or a node's field) as it was.
  struct Replaced {
    void* word;
    Value old;
  };

  [[gnu::noinline]] void replace_in_cell(Pair* cell, Node* r) {
    undo_.push_back({&cell->car, cell->car});
    cell->car = r;
  }
  [[gnu::noinline]] void replace_in_field(Node* parent, const FieldDesc* f, Node* r) {
    undo_.push_back({reinterpret_cast<char*>(parent) + f->offset, f->word(parent)});
    f->set_word(parent, r);
  }

  TrampolinePlan& plan_;
  long base_;
  const Node* hole_;
  long drawn_before_hole_ = -1;
  const std::array<ClassPlan, kNumClasses>& classes_;
  long drawn_ = 0;
  std::vector<Var_Fun*> funs_;
  std::deque<Replaced> undo_;  // grows without copying what it holds
};

// The walk, then what it found to finalise; null, with the tree as it
// was, when the walk declines.
Node* plan_walk(Planner& planner, Node* tree, TrampolinePlan& plan) {
  Node* root = planner.visit(tree);
  if (root == nullptr) {
    planner.undo();
    plan.firsts.clear();
    return nullptr;
  }
  if (isa<Program>(root)) {
    auto* program = cast<Program>(root);
    program->body = make_trampoline_loop(program->body);
  }
  for (Var_Fun* f : planner.funs()) finalize_var_fun(f);
  if (isa<Var_Program>(root)) finalize_var_program(cast<Var_Program>(root));
  return root;
}

}  // namespace

Node* plan_trampoline(Node* tree, TrampolinePlan& plan) {
  plan.firsts.clear();
  plan.next = 0;
  // The pipeline prints the root it had, whatever the trampoline returns.
  if (is_trampolined_call(tree)) return nullptr;
  Planner planner(plan, tvar_drawn(), nullptr);
  Node* root = plan_walk(planner, tree, plan);
  if (root != nullptr) draw_tvars(planner.drawn());
  return root;
}

Node* plan_trampoline_part(Node* tree, const Node* hole, TrampolinePlan& plan, PartPlan& part) {
  plan.firsts.clear();
  plan.next = 0;
  if (is_trampolined_call(tree)) return nullptr;
  Planner planner(plan, 0, hole);
  Node* root = plan_walk(planner, tree, plan);
  part.drawn = planner.drawn();
  part.drawn_before_hole = hole != nullptr ? planner.drawn_before_hole() : planner.drawn();
  if (part.drawn_before_hole < 0) return nullptr;
  return root;
}

}  // namespace tarnwick
