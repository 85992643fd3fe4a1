// A small demonstration of the tree model: builds `x = f(1); if (x) y();`
// by hand, rewrites every Ref named x into a Ref named z with walk0!, and
// dumps the tree before and after.
#include <cstdio>

#include "ast/dump.h"
#include "ast/nodes.h"
#include "ast/registry.h"
#include "core/error.h"
#include "core/list.h"
#include "walk/walk.h"

using namespace tarnwick;

namespace {

Value rename_x(Procedure* self, const Value* args, int) {
  Node* n = args[0].as_node();
  if (isa<Ref>(n) && cast<Ref>(n)->id == intern("x")) return make_Ref(intern("z"));
  return walk0_x(n, args[1], self);
}

}  // namespace

int main() {
  try {
    // The part of the compiler's start-up that the walks need.
    js_nodes_object_init();
    js_nodes_extra_object_init();
    walk_object_init();
    Node* call = make_Call(make_Ref(intern("f")), list({make_Number(make_string("1"))}));
    Node* assign = make_Vassig(make_Ref(intern("x")), call);
    Node* test = make_If(make_Ref(intern("x")), make_Call(make_Ref(intern("y")), Value::Nil()), make_NOP());
    Node* program = make_Program(make_Block(list({assign, test})));
    OutputPort* out = stdout_port();
    out->write("-- built by hand:\n");
    dump_tree(out, program);
    Procedure* p = make_procedure("rename-x", 2, rename_x);
    walk0_x(program, Value::False(), p);
    out->write("-- after walk0! renamed x to z:\n");
    dump_tree(out, program);
    close_output_port(out);
  } catch (const Error& e) {
    std::fprintf(stderr, "tree-demo: %s\n", e.what());
    return 1;
  }
  return 0;
}
