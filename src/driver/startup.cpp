/*
 * Runs every component's initialiser from one constant table, front to back, with passes that are
 * objects wrapped as plain functions to fit beside the others.
 */
#include "driver/startup.h"

#include <cassert>

#include "ast/registry.h"
#include "driver/config.h"
#include "driver/fast_out.h"
#include "driver/verbose.h"
#include "parser/js_lexer.h"
#include "passes/cps_env.h"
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

// Instantiated once per pass accessor, which gives each pass a function of its own address for the
// table.
template <auto pass>
void start() {
  pass().start();
}

// In order, each after what it uses.
constexpr InitFn kStartup[] = {
    config_init,
    js_nodes_object_init,
    js_nodes_extra_object_init,
    walk_object_init,
    js_lexer_init,
    js_out_init,
    fast_out_init,
    verbose_init,
    start<var_decl_nf_x>,
    start<var_decl_extract_x>,
    cps_env_init,
    start<cps_trans_x>,
    start<trans_trampoline_x>,
    start<optim_admin_x>,
    start<expand_var_decl_x>,
};

bool started = false;

}  // namespace

void tarnwick_init() {
  // The flag is set before the loop, so an initialiser that called back into here would trip the
  // assert too.
  assert(!started && "start-up runs once");
  started = true;
  for (InitFn f : kStartup) f();
}

}  // namespace tarnwick
