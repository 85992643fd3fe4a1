// The administrative-redex optimisation: every application of a CPS
// function that only hands a value to its continuation, (function(K){
// K(x) })(C), becomes the direct call C(x).  Changes the tree in place.
#pragma once

#include "ast/nodes.h"
#include "core/value.h"
#include "walk/pass.h"

namespace tarnwick {

// The entry: `tree` must be a Node (type error naming
// "optim-administrative!"); returns optim-admin! of it.
Node* optim_administrative_x(Value tree);

// The generic operation optim-admin! (node, false): returns the node that
// replaces node in its parent.
Pass<>& optim_admin_x();

// The redex test: the argument list of the inner continuation call when
// `call` is a Call-Cps of a one-parameter Cps-Code whose body is that one
// call of its parameter, else false.  A Cps-Code of one Ref parameter
// whose body is no Block is a type error naming "optimizable?".
Value optimizable_p(Node* call);

}  // namespace tarnwick
