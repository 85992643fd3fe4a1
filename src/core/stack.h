// Deep trees are the normal case here (every statement's continuation
// nests the next one), so recursive code guards its stack.  The work runs
// on a thread with a large stack (run_on_big_stack); every recursive rule,
// walk or printer calls stack_guard, which raises a clean Error before the
// stack runs out instead of letting the process die.
#pragma once

#include <functional>

namespace tarnwick {

// The stack of the work thread: 4 GiB of address space, reserved but only
// backed by memory as far as it is used.  Past it (minus a safety margin)
// stack_guard raises "Nesting too deep".  Where the address space is
// limited, the largest of kSmallerStacks that can be reserved serves.
constexpr size_t kBigStackBytes = size_t{4} << 30;
constexpr size_t kSmallerStacks[] = {size_t{1} << 30, size_t{256} << 20, size_t{64} << 20};

[[noreturn]] void stack_exhausted(const char* where);
char* stack_limit_slow();

extern thread_local char* stack_limit;

inline void stack_guard(const char* where) {
  char probe;
  char* limit = stack_limit ? stack_limit : stack_limit_slow();
  if (&probe < limit) stack_exhausted(where);
}

// The running thread's stack: its lowest usable byte and its size (null
// and 0 when unknown).
struct ThreadStack {
  char* low;
  size_t size;
};
ThreadStack thread_stack();

// Called right before an Error is thrown.  Under AddressSanitizer it clears
// the shadow of the stack between here and the thread's top, which the
// sanitizer itself refuses to do for stacks deeper than 64 MiB; without it
// the frames that an unwinding from deep down reuses could be reported as
// overflows.  Does nothing in other builds.
void prepare_unwind();

// Gives the pages of the running thread's big stack that lie more than
// kStackKeptBelow beneath the calling frame back to the system: a deep
// walk that has returned leaves them resident, and what runs next may
// need fewer.  They read as zeros when touched again.  Does nothing on
// another stack.
constexpr size_t kStackKeptBelow = size_t{16} << 20;
void release_unused_stack();

// Runs fn on a thread with a kBigStackBytes stack and waits for it; an
// exception thrown by fn is rethrown in the caller.  The stack's lowest
// page is mapped without access, so that an overflow past the guards
// faults instead of writing into the memory beneath.  When `stack_bytes`
// cannot be reserved, the largest smaller size of kSmallerStacks that can
// serves; with none, fn runs on the caller's stack.
void run_on_big_stack(const std::function<void()>& fn, size_t stack_bytes = kBigStackBytes);

// Runs fn(0) ... fn(threads - 1) at once, each on its own thread with a
// `stack_bytes` stack laid out as run_on_big_stack's, and waits for all.
// Returns false, having run none of them, when a stack cannot be reserved
// or a thread cannot be started. fn must not throw.
bool run_on_big_stacks(size_t threads, const std::function<void(size_t)>& fn, size_t stack_bytes);

}  // namespace tarnwick
