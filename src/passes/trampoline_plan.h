// The trampoline and finalisation without the trampoline's tree: for a
// compile that prints at once, the calls are numbered and marked here and
// their trampoline tests are made only as they are printed.
//
// plan_trampoline rewrites what the trampoline and finalisation would, as
// far as the printer can tell: every Call-Cps and Call-Cont is put inside
// a small node of the class its test would have (a Return holding the
// call, or a Block holding it alone when the test needs a temporary); the
// program body gets the bounce loop; every Var-Fun and the program are
// finalised.  The _t numbers are drawn as the trampoline would draw them
// (bottom-up, every call after all calls inside it, in child order) and
// kept in the order a printer meets the calls (top-down, child order), so
// the printer takes them one by one.
#pragma once

#include <cstdint>
#include <vector>

#include "ast/nodes.h"

namespace tarnwick {

struct TrampolinePlan {
  // The first of the two _t numbers of every call of one argument, in the
  // order the printer meets them.
  std::vector<uint32_t> firsts;
  size_t next = 0;
};

// Plans `tree` (the optimised CPS tree) and returns the tree to print, or
// returns null, with the tree and the name counter as they were, for
// anything the trampoline itself must see: a part that is not a node, a
// call where the field's class forbids its test, a call at the root, a For (whose body no
// walk visits), a nesting too deep for the walk.  The _t numbers planned
// are drawn from the process's counter.
Node* plan_trampoline(Node* tree, TrampolinePlan& plan);

// What the plan of a part of a program drew: a part compiled on its own
// thread numbers its _t names from 1, those drawn before the walk met
// `hole` (where the next part goes) apart from those drawn after it.
struct PartPlan {
  long drawn = 0;
  long drawn_before_hole = 0;
};

// plan_trampoline for one part: `tree` is the program for the first
// part, else a continuation whose body holds the part's first statement;
// `hole` is null for the last part. Nothing is drawn from the process's
// counter.
Node* plan_trampoline_part(Node* tree, const Node* hole, TrampolinePlan& plan, PartPlan& part);

}  // namespace tarnwick
