#include "driver/startup.h"

#include "ast/registry.h"
#include "driver/config.h"
#include "driver/verbose.h"
#include "parser/js_parser.h"
#include "passes/cpstrans.h"
#include "passes/finalize.h"
#include "passes/optim_admin.h"
#include "passes/trampoline.h"
#include "passes/vardecl.h"
#include "printer/js_out.h"
#include "walk/walk.h"

namespace tarnwick {

namespace {

using InitFn = void (*)();

// In order; each one runs once, a second call does nothing.
constexpr InitFn kStartup[] = {
    config_init,
    js_nodes_object_init, js_nodes_extra_object_init, walk_object_init,
    js_parser_init,       js_out_init,
    verbose_init,
    vardecl_init,         cpstrans_init,               trampoline_init,
    optim_admin_init,     finalize_init,
};

}  // namespace

void tarnwick_init() {
  static bool done = false;
  if (done) return;
  done = true;
  for (InitFn f : kStartup) f();
}

}  // namespace tarnwick
