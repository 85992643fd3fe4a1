// The compile pipeline: one program from an input port to an output port.
// Parse, the five passes in their fixed order (the one table of stages
// below, which the tools and tests read too), the printer; with the
// setting `verbose` on, the tree is dumped to the error stream after the
// parse and after every pass but finalisation.  Nothing is caught here.
#pragma once

#include <span>

#include "ast/nodes.h"
#include "core/value.h"

namespace tarnwick {

// A stage of the pipeline after the parse: a pass's entry, which takes the
// tree and returns the tree the next stage gets.
struct Stage {
  const char* name;   // the short name that tools use: "nf", "cps", ...
  const char* title;  // the dump's title, or null for no dump
  Node* (*run)(Value tree);
};

// The dump's title of the parse's tree.
extern const char* const kParseTitle;

// The five passes in their order: nf, cps, admin, tramp, final.
std::span<const Stage> pipeline_stages();

// The pragma source of the compile: raises ("parse" "An error occured in
// parsing process" #f) for the first pragma, so a pragma fails the parse.
[[noreturn]] Value reject_pragma();

// Compiles `input` (an input port, else a type error "input-port") into
// `output`, compressed, on one line, with no line break at its end.
// `output` must be an output port and the final tree a Node (type errors
// "output-port" and "Node", tested only after every pass has run); both
// errors name "tarnwick-compile-file".  `var_list` (the -a pairs) is not
// used.  Neither port is flushed or closed.
//
// Without `verbose`, the trampoline's tree is never made: the optimised
// tree is planned and its trampoline tests printed as they are met
// (driver/fast_out.h), with the same output and the same errors; the
// environment variable TARNWICK_STAGED, set and not empty, forces the
// staged way, which tarnwick_compile_file_staged always takes.
Value tarnwick_compile_file(Value input, Value output, Value var_list);
Value tarnwick_compile_file_staged(Value input, Value output, Value var_list);

}  // namespace tarnwick
