// Finalisation: the hoisted declaration lists and, at the top of every
// translated source function, var _this = this;.  Changes the tree in
// place.
#pragma once

#include "ast/nodes.h"
#include "core/value.h"
#include "walk/pass.h"

namespace tarnwick {

// The entry: `tree` must be a Node (type error naming "finalize!");
// returns expand-var-decl! of it.
Node* finalize_x(Value tree);

// The generic operation expand-var-decl! (node, false): returns the node.
// Its start-up makes the shared _this and this names.
Pass<>& expand_var_decl_x();

}  // namespace tarnwick
