// Trampoline insertion: every call of a continuation or a CPS function
// becomes a return; one-argument calls are counted in _c_g and suspended
// as __Tramp objects at 40; the program body is wrapped in the bounce
// loop.  Changes the tree in place.
#pragma once

#include "ast/nodes.h"
#include "core/value.h"
#include "walk/pass.h"

namespace tarnwick {

// Start-up: makes the shared nodes and the _t generator, registers
// trans-trampoline! with its methods.  Runs once.
void trampoline_init();

// The entry: `tree` must be a Node; returns trans-trampoline! of it.
Node* trampoline_x(Value tree);

}  // namespace tarnwick
