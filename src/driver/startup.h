// The start-up of the compiler: every component that the command line
// uses is initialised once, each after the components it uses.  The order
// is observable: the CPS transformation draws _v1 and _k1 when it starts.
#pragma once

namespace tarnwick {

void tarnwick_init();

}  // namespace tarnwick
