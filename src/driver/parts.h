// Compiling a program in parts, several top-level statements to a part
// and several parts at once, each on its own thread: the CPS
// transformation, the administrative redexes, the trampoline's plan and
// the print of a part need nothing of the other parts but the counts of
// the names they draw.
//
// The statements of a part translate as the program's list would from
// there on, except that the list ends in a hole where the next part's
// translation goes. A part numbers its generated names from 1 and prints
// placeholders for them (core/symbol.h); once every part is printed,
// their numbers are known: the _v and _k names of a part come after those
// of the parts before it (the order of translation), the _t names of the
// part drawn before its hole after those of the parts before it, and
// those drawn after it (the part's own links of the top-level chain, the
// trampoline being bottom-up) after all the parts' names before their
// holes and those drawn after the holes of the parts behind it. The texts
// are then written in order, each part's text around the texts of the
// parts behind it, with the placeholders replaced: the same text, byte
// for byte, as the compile of the whole program in one piece.
#pragma once

#include "ast/nodes.h"
#include "core/port.h"

namespace tarnwick {

enum class PartsOutcome {
  kPrinted,    // the output is written
  kUntouched,  // not compiled in parts; the tree is as it was
  kSpoiled,    // a part could not be compiled: the tree is no longer
               // what the parse and the normal form made
};

// `tree` is the program after the var-declaration normal form, `in` the
// input it was read from. Declines (kUntouched) a program of one part: a
// small one, one with too few or too many statements at the top, or an
// input whose bytes could be taken for a placeholder. A part that raises
// an error, or that its plan declines, spoils the compile: the error or
// the decline is the whole program's to report, in its order.
PartsOutcome compile_in_parts(Node* tree, const InputPort* in, OutputPort* out);

}  // namespace tarnwick
