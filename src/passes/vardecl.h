// The var-declaration normal form: the first pass after parsing.  The
// root becomes a Var-Program and every function a Var-Fun, each holding
// in `var_decl` the Var-Decl-List of the names declared directly in it
// (or false); `var` statements and function declarations become
// assignments.
#pragma once

#include "ast/nodes.h"
#include "core/value.h"
#include "walk/pass.h"

namespace tarnwick {

// The entry: `tree` must be a Node (type error naming
// "var-decl-normal-form!"); returns the new root.
Node* var_decl_normal_form_x(Value tree);

// The generic operations: var-decl-nf! (node, false) rebuilds a Program
// or a Fun as its normal form; var-decl-extract! (node, collector)
// returns the node that replaces node in its parent.
Pass<>& var_decl_nf_x();
Pass<>& var_decl_extract_x();

// A new Vassig of the same lhs and rhs: of an Assig (type error naming
// "Init2Vassig" otherwise), of a Fun-Binding (not tested).
Vassig* Init2Vassig(Value init);
Vassig* FunBinding2Vassig(Node* fun_binding);
// A new Ref named like the Ref `decl` (type error naming "Decl2Ref").
Ref* Decl2Ref(Value decl);

}  // namespace tarnwick
