#include "passes/finalize.h"

#include "core/error.h"

namespace tarnwick {

// Placeholder until the pass lands: the tree passes unchanged.
void finalize_init() {}
Node* finalize_x(Value tree) {
  if (!tree.is_node()) type_error("finalize!", "Node", tree);
  return tree.as_node();
}

}  // namespace tarnwick
