// The CPS transformation: rewrites the normal form's tree into
// continuation-passing style.  The root's body is replaced by its
// translation; the tree is changed in place.
#pragma once

#include "ast/nodes.h"
#include "core/value.h"
#include "walk/pass.h"

namespace tarnwick {

// Start-up: creates the name generators, draws _v1 then _k1, makes the
// shared host entry-point nodes and registers cps-trans! with its
// methods.  Runs once.
void cpstrans_init();

// The entry: `tree` must be a Node; returns cps-trans! of it.
Node* cps_transform_x(Value tree);

// The generic operation cps-trans! (node, env): the translation of node,
// a function of its continuation, with env a CpsEnv (passes/cps_env.h).
// Classes without a method raise "Forget node type:".
Pass& cps_trans_x();

}  // namespace tarnwick
