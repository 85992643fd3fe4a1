// The state that every step of the CPS transformation shares: the
// translation environment, the name generators and the shared names of
// the output (the fixed names _v1 and _k1, the host entry points).
#pragma once

#include "ast/nodes.h"
#include "core/value.h"

namespace tarnwick {

// ---- the translation environment ------------------------------------------
//
// Where a `break`, a `continue` and a `return` go, and the label that
// waits for the next loop.  One for the program, a new one for the body
// of every source function.  A stack entry is a continuation name (a Ref)
// or a pair (label . name); the top is the first element.
struct CpsEnv : StructObj {
  static const StructType type;
  Value breaks = Value::Nil();
  Value continues = Value::Nil();
  Value return_k = Value::False();  // a Ref, or false at program level
  Value label = Value::False();     // a symbol, or false
  CpsEnv() : StructObj(&type) {}
};

CpsEnv* empty_env();
CpsEnv* return_env(Ref* k);

void set_label(CpsEnv* env, Symbol* label);
// The pending label (or false), which is cleared.
Value take_label(CpsEnv* env);

void push_stack_break(CpsEnv* env, Ref* k);
void push_stack_labeled_break(CpsEnv* env, Value label, Ref* k);
void pop_stack_all_break(CpsEnv* env);
void push_stack_continue(CpsEnv* env, Ref* k);
void push_stack_labeled_continue(CpsEnv* env, Value label, Ref* k);
void pop_stack_all_continue(CpsEnv* env);

// The name of the top entry, labeled or not; null when the stack is empty.
Ref* peek_break(CpsEnv* env);
Ref* peek_continue(CpsEnv* env);
// The name of the topmost entry carrying `label`; null when none does.
Ref* search_labeled_break(CpsEnv* env, Value label);
Ref* search_labeled_continue(CpsEnv* env, Value label);

// The return continuation, or null at program level.
Ref* get_current_return(CpsEnv* env);

// Entering a loop: takes the pending label and pushes the break target
// `brk` and the continue target `cont`, both with that label when there
// is one.  Leaving it pops both stacks, breaks first.
void enter_loop(CpsEnv* env, Ref* brk, Ref* cont);
void leave_loop(CpsEnv* env);

// ---- generated names ---------------------------------------------------------

// A new Ref named _v<n> (gen_var) or _k<n> (gen_kvar), each from its own
// counter, incremented before use and never reset.
Ref* gen_var();
Ref* gen_kvar();
// Slot i of a drawn name: a new Ref named <name>_<i>; no counter moves.
// `ref` must be a Ref (type error naming "extend-var").
Ref* extend_var(Value ref, long i);

// How many _v and _k names have been drawn, and setting the counters back
// (for comparing two compiles of one input in one process).
struct CpsNameCounts {
  long v;
  long k;
};
CpsNameCounts cps_name_counts();
void set_cps_name_counts(CpsNameCounts counts);

// A part of a program compiled on its own thread counts its _v and _k
// names from 0, on counters of that thread, from begin_part_counts to
// end_part_counts, which gives the counts.
void begin_part_counts();
CpsNameCounts end_part_counts();

// ---- shared names of the output -------------------------------------------------

// The parameter of every function whose argument is ignored, and the one
// of every translated `return`.
Ref* v1();
Ref* k1();

// The host entry points and the program-level `_this`, one node each.
struct HostNames {
  Lib_Binding* access;
  Lib_Binding* funcall;
  Lib_Binding* accsig;
  Lib_Binding* methodcall;
  Lib_Binding* new_;
  Lib_Binding* makefun;
  Lib_Binding* this_;
};
const HostNames& host();

// Start-up: creates the generators, draws _v1 then _k1 and makes the host
// names, in that order.  Runs once, before cps-trans! starts.
void cps_env_init();

// ---- source names the output cannot carry ---------------------------------------

// Rejects a source name that the generated code uses itself
// (passes/output_names.def: its helpers, the host entry points, and names
// shaped like generated ones: _v1, _v1_0, _k1, _t1): "Identifier reserved
// for the generated code!" with the symbol, at the node's location.
void check_source_name(Node* name);
// The same for a name declared inside a function (a parameter, a `var`, a
// function declared there, a named function expression's own name), which
// may not be `undefined` either: the output writes the undefined value as
// that name.
void check_function_name(Node* name);
// check_source_name, and inside a function (env has a return point) no
// use of `arguments`, whose object the translated function does not have.
void check_name_use(Node* name, CpsEnv* env);
// The check of a declared name on each name of a hoisted Var-Decl-List (or
// false), of a function's when `in_function`, and of a parameter list.
void check_declared_names(Value var_decl, bool in_function);
void check_param_names(Value params);

}  // namespace tarnwick
