// Printing a planned tree (passes/trampoline_plan.h): the printer as it
// is, with the trampoline test of each marked call made as the call is
// printed, on the printer's own stack frame, and dropped once printed.
#pragma once

#include "ast/nodes.h"
#include "core/port.h"
#include "passes/trampoline_plan.h"

namespace tarnwick {

// Start-up, after the printer's: puts the methods of Call-Cps and
// Call-Cont in front of the printer's own.
void fast_out_init();

// Prints `tree` compressed, as js_out does, taking the _t numbers from
// `plan`; raises an internal error when the printer did not meet exactly
// the planned calls.
void js_out_planned(Node* tree, TrampolinePlan& plan, OutputPort* port);

}  // namespace tarnwick
