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

// What its methods do to one node once its children are finalised: the
// program's hoisted list put in front of its body; a function's body made
// a block that begins with var _this = this; and its hoisted list.
void finalize_var_program(Var_Program* n);
void finalize_var_fun(Var_Fun* n);

}  // namespace tarnwick
