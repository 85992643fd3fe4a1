// Diagnostic output on the error stream, written only while the setting
// `verbose` is on (the -v option).  The compile pipeline dumps its stages
// through it.
#pragma once

#include <initializer_list>

#include "core/value.h"

namespace tarnwick {

// Start-up: interns the `verbose` key.
void verbose_init();

// When `config` of `verbose` is true: writes each value in turn to the
// error stream (a string as its characters, a node as its tree dump, any
// other value as `display` writes it), nothing between them, then one
// line break, and flushes the stream; returns unspecified.  Otherwise
// writes nothing and returns false.  The setting is read on every call.
Value verbose(std::initializer_list<Value> values);

// Whether `config` of `verbose` is true now.
bool verbose_p();

template <class... V>
Value verbose(V... values) {
  return verbose({Value(values)...});
}

}  // namespace tarnwick
