#include "passes/vardecl.h"

#include "core/error.h"

namespace tarnwick {

// Placeholder until the pass lands: the tree passes unchanged.
void vardecl_init() {}
Node* var_decl_normal_form_x(Value tree) {
  if (!tree.is_node()) type_error("var-decl-normal-form!", "Node", tree);
  return tree.as_node();
}

}  // namespace tarnwick
