// The start-up of the compiler and its tools: every component is
// initialised once, each after the components it uses, by one ordered
// list; nothing starts itself on first use.  A program calls it once,
// before anything else.  The order is observable: the CPS transformation
// draws _v1 and _k1 when it starts.
#pragma once

namespace tarnwick {

void tarnwick_init();

}  // namespace tarnwick
