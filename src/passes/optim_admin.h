// The administrative-redex optimisation: every application of a CPS
// function that only hands a value to its continuation, (function(K){
// K(x) })(C), becomes the direct call C(x).  Changes the tree in place.
#pragma once

#include "ast/nodes.h"
#include "core/value.h"
#include "walk/pass.h"

namespace tarnwick {

// Start-up: registers optim-admin! with its method.  Runs once.
void optim_admin_init();

// The entry: `tree` must be a Node; returns optim-admin! of it.
Node* optim_administrative_x(Value tree);

}  // namespace tarnwick
