#include "core/error.h"
#include "passes/cpstrans.h"

namespace tarnwick {

// Placeholder until the pass lands: the tree passes unchanged.
void cpstrans_init() {}
Node* cps_transform_x(Value tree) {
  if (!tree.is_node()) type_error("cps-transform!", "Node", tree);
  return tree.as_node();
}

}  // namespace tarnwick
