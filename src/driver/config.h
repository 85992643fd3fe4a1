// The settings table: the one place where the command line leaves a
// setting for the rest of the compiler.  A table maps symbols to values
// and is held per thread; the only key in use is `verbose` (set by -v).
#pragma once

#include "core/value.h"

namespace tarnwick {

// Start-up of the module.  The current table starts out as false on every
// thread, so there is nothing to make; it stands in the start-up list for
// its place.
void config_init();

// Installs `table` as the current thread's settings table; with false (or
// no argument) a new empty table is made and installed instead.
void config_init_x(Value table = Value::False());

// The value stored under `key` in the current table, false when none is.
// Before config_init_x the current value is no table: a type error naming
// "config" and "struct".
Value config(Value key);

// Stores `value` under `key` in the current table, replacing any earlier
// one (a type error naming "config-set!" and "struct" when there is no
// table).
void config_set_x(Value key, Value value);

}  // namespace tarnwick
