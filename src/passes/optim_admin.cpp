#include "passes/optim_admin.h"

#include "core/error.h"

namespace tarnwick {

// Placeholder until the pass lands: the tree passes unchanged.
void optim_admin_init() {}
Node* optim_administrative_x(Value tree) {
  if (!tree.is_node()) type_error("optim-administrative!", "Node", tree);
  return tree.as_node();
}

}  // namespace tarnwick
