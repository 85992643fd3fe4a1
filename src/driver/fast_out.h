// Printing a planned tree (passes/trampoline_plan.h): the printer as it
// is, with the trampoline test of each marked call made as the call is
// printed, on the printer's own stack frame, and dropped once printed.
#pragma once

#include <cstddef>
#include <cstdint>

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

// js_out_planned for one part of a program (plan_trampoline_part), into
// `port`'s buffer: its _t names as placeholders of part `part`; where the
// printer meets `hole`, the next part's text goes, and the length of the
// text there is stored in *hole_at.
void js_out_planned_part(Node* tree, uint32_t part, const Node* hole, TrampolinePlan& plan, OutputPort* port,
                         size_t* hole_at);

}  // namespace tarnwick
