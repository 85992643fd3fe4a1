// The CPS transformation: rewrites the normal form's tree into
// continuation-passing style.  The root's body is replaced by its
// translation; the tree is changed in place.
#pragma once

#include "ast/nodes.h"
#include "core/value.h"
#include "walk/pass.h"

namespace tarnwick {

struct CpsEnv;

// The entry: `tree` must be a Node (type error naming "cps-transform!");
// returns cps-trans! of it, in a new empty environment.
Node* cps_transform_x(Value tree);

// The generic operation cps-trans! (node, env): the translation of node,
// a function of its continuation, with env a CpsEnv (passes/cps_env.h).
// Classes without a method raise "Forget node type:".  Its start-up
// attaches the methods of both files below; the generators and shared
// names (cps_env_init) start before it.
Pass<CpsEnv>& cps_trans_x();

// The methods of each file of the transformation: the program and the
// statements (cps_stmt.cpp); names, expressions and functions
// (cps_expr.cpp).
void attach_cps_stmt_methods(Pass<CpsEnv>& pass);
void attach_cps_expr_methods(Pass<CpsEnv>& pass);

}  // namespace tarnwick
