/*
 * Keeps the state the CPS steps work on: the stacks of jump targets, the counters behind generated
 * names, the nodes shared across the output, and the checks that keep source names apart from
 * generated ones. cps_env_init has to run before the shared counters or nodes are used. After
 * that, gen_var and gen_kvar draw from the shared counters, or from the thread's own between
 * begin_part_counts and end_part_counts. A loop's targets go on with enter_loop and come off with
 * leave_loop, which must be paired.
 */
#include "passes/cps_env.h"

#include <string>

#include "core/error.h"
#include "core/list.h"
#include "core/symbol.h"
#include "passes/output_names.h"

namespace tarnwick {

// ---- the translation environment ------------------------------------------

const StructType CpsEnv::type{"cps-env"};

CpsEnv* empty_env() { return arena_new<CpsEnv>(); }

// The stacks of the new environment start empty, so a jump inside a function body cannot find a
// loop that surrounds the function.
CpsEnv* return_env(Ref* k) {
  CpsEnv* env = arena_new<CpsEnv>();
  env->return_k = k;
  return env;
}

void set_label(CpsEnv* env, Symbol* label) { env->label = label; }

Value take_label(CpsEnv* env) {
  Value label = env->label;
  // Cleared on reading, so that the label belongs to one loop and is not picked up again by a loop
  // nested in it.
  env->label = Value::False();
  return label;
}

namespace {

void pop(Value& stack, const char* who, const char* message) {
  // An empty stack here means that pushes and pops do not pair up. Labeled and plain entries come
  // off alike, one per call.
  if (!stack.is_pair()) raise(who, message, Value::False());
  stack = cdr(stack);
}

// The name of an entry: the entry itself, or the name of (label . name).
Ref* entry_name(Value entry) { return cast<Ref>((entry.is_pair() ? cdr(entry) : entry).as_node()); }

// A labeled entry answers too, so a plain `break` finds its target in a loop that has a label.
Ref* peek(Value stack) { return stack.is_pair() ? entry_name(car(stack)) : nullptr; }

// Walks from the top, so the innermost entry with the label wins; entries without a label are
// stepped over.
Ref* search_labeled(Value stack, Value label) {
  for (; stack.is_pair(); stack = cdr(stack)) {
    Value entry = car(stack);
    if (entry.is_pair() && car(entry) == label) return entry_name(entry);
  }
  return nullptr;
}

}  // namespace

void push_stack_break(CpsEnv* env, Ref* k) { env->breaks = cons(k, env->breaks); }
void push_stack_labeled_break(CpsEnv* env, Value label, Ref* k) { env->breaks = cons(cons(label, k), env->breaks); }
void pop_stack_all_break(CpsEnv* env) { pop(env->breaks, "pop-stack-all-break", "No more breaks to pop"); }

void push_stack_continue(CpsEnv* env, Ref* k) { env->continues = cons(k, env->continues); }
void push_stack_labeled_continue(CpsEnv* env, Value label, Ref* k) {
  env->continues = cons(cons(label, k), env->continues);
}
void pop_stack_all_continue(CpsEnv* env) { pop(env->continues, "pop-stack-all-continue", "No more continues to pop"); }

Ref* peek_break(CpsEnv* env) { return peek(env->breaks); }
Ref* peek_continue(CpsEnv* env) { return peek(env->continues); }
Ref* search_labeled_break(CpsEnv* env, Value label) { return search_labeled(env->breaks, label); }
Ref* search_labeled_continue(CpsEnv* env, Value label) { return search_labeled(env->continues, label); }

Ref* get_current_return(CpsEnv* env) { return env->return_k.is_false() ? nullptr : cast<Ref>(env->return_k.as_node()); }

void enter_loop(CpsEnv* env, Ref* brk, Ref* cont) {
  // Taken once and used for both stacks, since a second take_label would give false.
  Value label = take_label(env);
  if (label.is_false()) {
    push_stack_break(env, brk);
    push_stack_continue(env, cont);
  } else {
    push_stack_labeled_break(env, label, brk);
    push_stack_labeled_continue(env, label, cont);
  }
}

void leave_loop(CpsEnv* env) {
  pop_stack_all_break(env);
  pop_stack_all_continue(env);
}

// ---- generated names ---------------------------------------------------------

namespace {

struct NameGen {
  char letter;
  long count = 0;
  Ref* draw() {
    ++count;
    return make_Ref(intern_generated(letter, static_cast<size_t>(count)));
  }
};

// Null until cps_env_init, so outside a part no name can be drawn before it has run.
NameGen* kvar_gen = nullptr;
NameGen* var_gen = nullptr;

// The counters of a part compiled on this thread, while there is one.
thread_local NameGen part_var_gen{'v'};
thread_local NameGen part_kvar_gen{'k'};
// Chooses between the two sets of counters. Being per thread, it lets one thread compile a part
// without moving the counts of another.
thread_local bool in_part = false;

}  // namespace

Ref* gen_var() { return (in_part ? &part_var_gen : var_gen)->draw(); }
Ref* gen_kvar() { return (in_part ? &part_kvar_gen : kvar_gen)->draw(); }

void begin_part_counts() {
  part_var_gen.count = 0;
  part_kvar_gen.count = 0;
  in_part = true;
}

// Leaves the part's counters as they are; the next begin_part_counts sets them to 0.
CpsNameCounts end_part_counts() {
  in_part = false;
  return {part_var_gen.count, part_kvar_gen.count};
}

// Reads the shared counters, even when the calling thread is inside a part.
CpsNameCounts cps_name_counts() { return {var_gen->count, kvar_gen->count}; }

// The next draw is one above the count set: with v at 4, gen_var gives _v5 again if it was drawn
// before.
void set_cps_name_counts(CpsNameCounts counts) {
  var_gen->count = counts.v;
  kvar_gen->count = counts.k;
}

// Tries three readings of the name in turn: a generated name without a slot, a name of the current
// part without a slot, and any other text. Slot 2 of _v7 goes the first way and is built from the
// letter, 7 and 2. A name that already has a slot, or a negative i, ends in the last way, which
// appends `_` and the number to the text.
Ref* extend_var(Value ref, long i) {
  Ref* r = node_cast<Ref>("extend-var", ref);
  char letter;
  size_t n;
  long slot;
  if (i >= 0 && generated_name_parts(r->id->view(), &letter, &n, &slot) && slot < 0) {
    // Inside a part, intern_generated makes the part's own names.
    if (current_name_part() >= 0) raise("extend-var", "Internal error: a shared name extended in a part", r->id);
    return make_Ref(intern_generated(letter, n, i));
  }
  PartName part_name;
  const std::string_view text = r->id->view();
  // The whole text must be read as a part name, and the part must be the current one, because
  // intern_generated makes names of the current part.
  if (i >= 0 && read_part_name(text.data(), text.data() + text.size(), &part_name) == text.size() &&
      part_name.slot < 0 && static_cast<long>(part_name.part) == current_name_part())
    return make_Ref(intern_generated(part_name.letter, part_name.n, i));
  std::string name(r->id->view());
  name += '_';
  name += std::to_string(i);
  return make_Ref(intern(name));
}

// ---- shared names of the output -------------------------------------------------

namespace {

Ref* the_v1 = nullptr;
Ref* the_k1 = nullptr;
HostNames the_host{};

}  // namespace

Ref* v1() { return the_v1; }
Ref* k1() { return the_k1; }
const HostNames& host() { return the_host; }

void cps_env_init() {
  kvar_gen = arena_new<NameGen>(NameGen{gen_letter::kvar});
  var_gen = arena_new<NameGen>(NameGen{gen_letter::var});
  // These are the first draws from fresh counters, which is what makes them _v1 and _k1; a draw
  // placed before them would shift both.
  the_v1 = gen_var();
  the_k1 = gen_kvar();
  auto lib = [](OutputName name) { return make_Lib_Binding(output_name(name)); };
  the_host.access = lib(OutputName::access);
  the_host.funcall = lib(OutputName::funcall);
  the_host.accsig = lib(OutputName::accsig);
  the_host.methodcall = lib(OutputName::methodcall);
  the_host.new_ = lib(OutputName::new_);
  the_host.makefun = lib(OutputName::makefun);
  the_host.this_ = lib(OutputName::this_);
}

// ---- source names the output cannot carry ---------------------------------------

namespace {

Symbol* name_of(Node* name) { return node_cast<Ref>("cps-trans!", name)->id; }

// A node that is not a Ref raises a type error in name_of, before the name itself is tested.
void check_name(Node* name, bool declared_in_function) {
  Symbol* id = name_of(name);
  if (output_name_p(id->view(), declared_in_function))
    raise_at("cps-trans!", "Identifier reserved for the generated code!", id, node_location(name));
}

}  // namespace

void check_source_name(Node* name) { check_name(name, false); }
void check_function_name(Node* name) { check_name(name, true); }

void check_name_use(Node* name, CpsEnv* env) {
  check_source_name(name);
  static Symbol* const arguments = intern("arguments");
  // At program level there is no return point, and `arguments` passes as an ordinary name.
  if (name_of(name) == arguments && get_current_return(env) != nullptr)
    raise_at("cps-trans!", "Arguments object not supported yet!", arguments, node_location(name));
}

void check_declared_names(Value var_decl, bool in_function) {
  // False, for no hoisted declarations, ends here; in the list itself, entries that are not a
  // plain Ref are passed over.
  if (!Var_Decl_List_p(var_decl)) return;
  for (Value l = cast<Var_Decl_List>(var_decl.as_node())->vars; l.is_pair(); l = cdr(l))
    if (Ref_p(car(l))) check_name(car(l).as_node(), in_function);
}

void check_param_names(Value params) {
  for (Value l = params; l.is_pair(); l = cdr(l))
    if (Ref_p(car(l))) check_function_name(car(l).as_node());
}

}  // namespace tarnwick
