#include "passes/trampoline.h"

#include "core/error.h"

namespace tarnwick {

// Placeholder until the pass lands: the tree passes unchanged.
void trampoline_init() {}
Node* trampoline_x(Value tree) {
  if (!tree.is_node()) type_error("trampoline!", "Node", tree);
  return tree.as_node();
}

}  // namespace tarnwick
