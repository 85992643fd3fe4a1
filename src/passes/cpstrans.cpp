// The CPS transformation: its generic operation cps-trans! and the entry.
// The methods are in cps_stmt.cpp and cps_expr.cpp, the pieces they build
// with in cps_build.cpp, the environment and the names in cps_env.cpp.
#include "passes/cpstrans.h"

#include "core/error.h"
#include "passes/cps_build.h"
#include "passes/cps_env.h"

namespace tarnwick {

namespace {

// Every class the transformation accepts has a method.
Node* cps_default(const PassBase&, Node* n, Value) {
  raise_at("cps-trans!", "Forget node type:", class_name(n), node_location(n));
}

void set_up(Pass<CpsEnv>& pass) {
  part_hole();  // made now, where it lasts
  attach_cps_stmt_methods(pass);
  attach_cps_expr_methods(pass);
}

}  // namespace

Pass<CpsEnv>& cps_trans_x() {
  static Pass<CpsEnv> pass("cps-trans!", set_up, cps_default, "cps-transform!");
  return pass;
}

Node* cps_transform_x(Value tree) { return cps_trans_x().run(tree, empty_env()); }

}  // namespace tarnwick
