// The walk generics: one-level, child-by-child traversals of a node.
//   walk0 .. walk4     call p on each child (child, env, arg0 .. argK-1)
//                      and ignore the results
//   walk0! .. walk4!   the same, storing each result in place of the child
// A walk returns the node it was given.  The children of a class, their
// order and the class a rewritten single child must have come from the
// node table (nodes.def): every field marked as a child, inherited first.
// walk4 and walk4! have no methods: every node reaches their default.
//
// C++ names: walk0_x .. walk4_x for the rewriting family; the checked
// entries (_walk0, _walk0!, ...) are procedure values, given by
// walk_checked_entry(WalkOp), the form handed around where a procedure is
// expected.
#pragma once

#include "ast/nodes.h"
#include "core/value.h"
#include "walk/generic.h"

namespace tarnwick {

// A walk method: the node, env, p, and the K extra arguments.
using WalkFn = Node* (*)(Node* n, Value env, Value p, const Value* extra);

enum class WalkOp : uint8_t { walk0, walk1, walk2, walk3, walk4, walk0_x, walk1_x, walk2_x, walk3_x, walk4_x };
constexpr int kNumWalkOps = 10;

Generic<WalkFn>& walk_generic(WalkOp op);
// The checked entry of a walk generic (_walk0 ... _walk4!).
Procedure* walk_checked_entry(WalkOp op);

// Start-up: registers the ten generics, then attaches the 432 methods.
// Runs once, after the node classes are registered.
void walk_object_init();

// Direct calls: dispatch at once, test nothing.
inline Node* walk_call(WalkOp op, Node* n, Value env, Value p, const Value* extra) {
  return walk_generic(op).dispatch(n)(n, env, p, extra);
}
class PassBase;
// walk0! (n, env, pass.entry()), the children visited by the pass directly
// where the method that serves n is its class's own generated one (else
// through the method, as walk0! would).
Node* walk0_x_by_pass(Node* n, Value env, const PassBase& pass);
inline Node* walk0(Node* n, Value env, Value p) { return walk_call(WalkOp::walk0, n, env, p, nullptr); }
inline Node* walk0_x(Node* n, Value env, Value p) { return walk_call(WalkOp::walk0_x, n, env, p, nullptr); }
// The walks with extra arguments, handed on after env.
template <WalkOp Op, class... A>
inline Node* walk_with(Node* n, Value env, Value p, A... extra) {
  const Value x[] = {extra..., Value()};
  return walk_call(Op, n, env, p, x);
}
inline Node* walk1(Node* n, Value env, Value p, Value a0) { return walk_with<WalkOp::walk1>(n, env, p, a0); }
inline Node* walk2(Node* n, Value env, Value p, Value a0, Value a1) {
  return walk_with<WalkOp::walk2>(n, env, p, a0, a1);
}
inline Node* walk3(Node* n, Value env, Value p, Value a0, Value a1, Value a2) {
  return walk_with<WalkOp::walk3>(n, env, p, a0, a1, a2);
}
inline Node* walk4(Node* n, Value env, Value p, Value a0, Value a1, Value a2, Value a3) {
  return walk_with<WalkOp::walk4>(n, env, p, a0, a1, a2, a3);
}
inline Node* walk1_x(Node* n, Value env, Value p, Value a0) { return walk_with<WalkOp::walk1_x>(n, env, p, a0); }
inline Node* walk2_x(Node* n, Value env, Value p, Value a0, Value a1) {
  return walk_with<WalkOp::walk2_x>(n, env, p, a0, a1);
}
inline Node* walk3_x(Node* n, Value env, Value p, Value a0, Value a1, Value a2) {
  return walk_with<WalkOp::walk3_x>(n, env, p, a0, a1, a2);
}
inline Node* walk4_x(Node* n, Value env, Value p, Value a0, Value a1, Value a2, Value a3) {
  return walk_with<WalkOp::walk4_x>(n, env, p, a0, a1, a2, a3);
}

}  // namespace tarnwick
