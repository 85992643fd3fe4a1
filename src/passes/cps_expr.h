// The cps-trans! methods of names, expressions and functions, attached by
// cpstrans_init (cps_stmt.cpp) among the statement methods.  Each returns
// the node's translation, a function of its continuation.
#pragma once

#include "ast/nodes.h"
#include "core/value.h"

namespace tarnwick {

Node* cps_trans_ref(Ref* n, Value env);
Node* cps_trans_this(This* n, Value env);
Node* cps_trans_vassig(Vassig* n, Value env);
Node* cps_trans_accsig(Accsig* n, Value env);
Node* cps_trans_vassig_op(Vassig_op* n, Value env);
Node* cps_trans_accsig_op(Accsig_op* n, Value env);
Node* cps_trans_named_fun(Named_Fun* n, Value env);
Node* cps_trans_var_fun(Var_Fun* n, Value env);
Node* cps_trans_sequence(Sequence* n, Value env);
Node* cps_trans_cond(Cond* n, Value env);
Node* cps_trans_binary(Binary* n, Value env);
Node* cps_trans_unary(Unary* n, Value env);
Node* cps_trans_postfix(Postfix* n, Value env);
Node* cps_trans_new_expr(New* n, Value env);
Node* cps_trans_access(Access* n, Value env);
Node* cps_trans_call(Call* n, Value env);
Node* cps_trans_pragma(Pragma* n, Value env);
Node* cps_trans_array_lit(Array* n, Value env);
Node* cps_trans_obj_init(Obj_Init* n, Value env);
Node* cps_trans_literal(Literal* n, Value env);

}  // namespace tarnwick
