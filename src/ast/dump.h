// A generic tree dump for the verbose stage dumps: it knows nodes only
// through their class descriptors (class name and registered fields).
// One node per line, children indented under their parent:
//
//   Binary op=+
//     lhs: Ref id=a
//     rhs: Number val="1"
//
// Non-node fields are written inline as name=value; node fields, and
// lists or any-value fields that hold nodes, go on their own lines.
// Lines deeper than 40 levels keep the indentation of level 40 and start
// with their depth instead ("@41 body: Block").
#pragma once

#include <string>

#include "core/port.h"
#include "core/value.h"

namespace tarnwick {

void dump_tree(OutputPort* out, Value tree);
std::string dump_tree_string(Value tree);

}  // namespace tarnwick
