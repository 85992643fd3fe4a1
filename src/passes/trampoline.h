// Trampoline insertion: every call of a continuation or a CPS function
// becomes a return; one-argument calls are counted in _c_g and suspended
// as __Tramp objects at 40; the program body is wrapped in the bounce
// loop.  Changes the tree in place.
#pragma once

#include "ast/nodes.h"
#include "core/value.h"
#include "walk/pass.h"

namespace tarnwick {

// The entry: `tree` must be a Node (type error naming "trampoline!");
// returns trans-trampoline! of it.
Node* trampoline_x(Value tree);

// The generic operation trans-trampoline! (node, false): returns the node
// that replaces node in its parent.
// Its start-up makes the shared nodes and the _t generator.
Pass<>& trans_trampoline_x();

// What replaces a call of a continuation or a CPS function; bound to
// make_trampoline_test_inlined at start-up.
extern Node* (*make_trampoline_test)(Value call);

// `call` must be a Call (type error naming "make-trampoline-test-inlined").
// A call of other than one argument becomes `return call;`.  A call F(X)
// draws two _t names A and B, then gives
//   var A = F; var B = X; return (_c_g++, _c_g < 40 ? A(B) : new __Tramp(A, B));
// with F or X used directly (and its var left out) when it is a simple
// operand; the lone Return when neither needs a temporary, else a Block.
Node* make_trampoline_test_inlined(Value call);

// A Ref (any subclass) or a Literal (any subclass): safe to write twice.
bool simple_operand_p(Value node);

// `var VAR = VAL;`: a new Var-Decl-List of one new Init; both must be
// Nodes (type error naming "new-init").
Var_Decl_List* new_init(Value var, Value val);

// The program prologue around BODY, the program's CPS function:
//   var _c_g = 0, _res_or_tramp = BODY(function(){});
//   while (_res_or_tramp instanceof __Tramp) _res_or_tramp = _res_or_tramp['restart']();
Block* make_trampoline_loop(Node* body);

// A new Ref named _t1, _t2, ...: the counter belongs to the process.
Ref* gen_tvar();

}  // namespace tarnwick
