#include "core/stack.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <exception>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TW_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TW_ASAN 1
#endif
#ifdef TW_ASAN
#include <sanitizer/asan_interface.h>
#endif

#include "core/error.h"

namespace tarnwick {

thread_local char* stack_limit = nullptr;

namespace {
thread_local char* stack_top = nullptr;  // the top of a big stack, when on one
thread_local char* stack_low = nullptr;  // and its lowest usable byte
}

void prepare_unwind() {
#ifdef TW_ASAN
  char* sp = static_cast<char*>(__builtin_frame_address(0));
  if (stack_top != nullptr && sp < stack_top) __asan_unpoison_memory_region(sp, static_cast<size_t>(stack_top - sp));
#endif
}

namespace {
// Room kept free below the limit for the frames between two guards and
// for raising the error itself.
constexpr size_t kMargin = size_t{256} << 10;
}

ThreadStack thread_stack() {
  pthread_attr_t attr;
  void* addr = nullptr;
  size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    pthread_attr_getstack(&attr, &addr, &size);
    pthread_attr_destroy(&attr);
  }
  return {static_cast<char*>(addr), size};
}

char* stack_limit_slow() {
  auto [addr, size] = thread_stack();
  if (addr == nullptr || size <= 2 * kMargin) {
    // Unknown stack: guard nothing rather than everything.
    stack_limit = reinterpret_cast<char*>(1);
    return stack_limit;
  }
  stack_limit = addr + kMargin;
  return stack_limit;
}

void release_unused_stack() {
  if (stack_low == nullptr) return;
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  const uintptr_t low = (reinterpret_cast<uintptr_t>(stack_low) + page - 1) & ~(page - 1);
  if (here < low + kStackKeptBelow) return;
  const uintptr_t end = (here - kStackKeptBelow) & ~(page - 1);
  if (end > low) madvise(reinterpret_cast<void*>(low), end - low, MADV_DONTNEED);
}

void stack_exhausted(const char* where) {
  raise(where, "Nesting too deep: the input exceeds the nesting limit", Value::False());
}

namespace {

struct ThreadJob {
  const std::function<void()>* fn;
  std::exception_ptr error;
  char* low;
  size_t size;
};

// A thread that starts on a big stack [low, low + size) guards it.
void enter_big_stack(char* low, size_t size) {
  stack_limit = low + kMargin;
  stack_top = low + size;
}

void* thread_main(void* arg) {
  auto* job = static_cast<ThreadJob*>(arg);
  enter_big_stack(job->low, job->size);
  // The work thread's stack is given back between stages; the parts'
  // threads keep theirs for the next part.
  stack_low = job->low;
  try {
    (*job->fn)();
  } catch (...) {
    job->error = std::current_exception();
  }
  return nullptr;
}

}  // namespace

namespace {

// The mapping of a stack: its lowest page made inaccessible.
char* reserve_stack(size_t bytes, size_t page) {
  void* mem =
      mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  if (mem == MAP_FAILED) return nullptr;
  if (mprotect(mem, page, PROT_NONE) != 0) {
    munmap(mem, bytes);
    return nullptr;
  }
  return static_cast<char*>(mem);
}

// Starts `entry(arg)` on a thread whose stack is [low, low + size).
bool start_on_stack(char* low, size_t size, void* (*entry)(void*), void* arg, pthread_t* th) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstack(&attr, low, size);
  const int rc = pthread_create(th, &attr, entry, arg);
  pthread_attr_destroy(&attr);
  return rc == 0;
}

}  // namespace

void run_on_big_stack(const std::function<void()>& fn, size_t stack_bytes) {
  size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  char* mem = reserve_stack(stack_bytes, page);
  for (size_t smaller : kSmallerStacks) {
    if (mem != nullptr) break;
    if (smaller >= stack_bytes) continue;
    stack_bytes = smaller;
    mem = reserve_stack(stack_bytes, page);
  }
  if (mem == nullptr) {
    // No room for a big stack: run here, still guarded by this thread's own limit.
    fn();
    return;
  }
  // The thread's stack starts above the guard page.
  ThreadJob job{&fn, nullptr, mem + page, stack_bytes - page};
  pthread_t th;
  if (!start_on_stack(job.low, job.size, thread_main, &job, &th)) {
    munmap(mem, stack_bytes);
    fn();
    return;
  }
  pthread_join(th, nullptr);
  munmap(mem, stack_bytes);
  if (job.error) std::rethrow_exception(job.error);
}

namespace {

struct GroupJob {
  const std::function<void(size_t)>* fn;
  size_t index;
  char* low;
  size_t size;
  pthread_mutex_t* gate;  // held until every thread has started
  const bool* go;
};

void* group_main(void* arg) {
  auto* job = static_cast<GroupJob*>(arg);
  enter_big_stack(job->low, job->size);
  pthread_mutex_lock(job->gate);
  const bool go = *job->go;
  pthread_mutex_unlock(job->gate);
  if (go) (*job->fn)(job->index);
  return nullptr;
}

}  // namespace

bool run_on_big_stacks(size_t threads, const std::function<void(size_t)>& fn, size_t stack_bytes) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  std::vector<char*> stacks;
  std::vector<GroupJob> jobs(threads);
  std::vector<pthread_t> started;
  pthread_mutex_t gate = PTHREAD_MUTEX_INITIALIZER;
  bool go = false;
  pthread_mutex_lock(&gate);
  bool ok = true;
  for (size_t i = 0; i < threads && ok; ++i) {
    char* mem = reserve_stack(stack_bytes, page);
    if (mem == nullptr) {
      ok = false;
      break;
    }
    stacks.push_back(mem);
    jobs[i] = GroupJob{&fn, i, mem + page, stack_bytes - page, &gate, &go};
    pthread_t th;
    if (start_on_stack(jobs[i].low, jobs[i].size, group_main, &jobs[i], &th)) started.push_back(th);
    else ok = false;
  }
  go = ok;
  pthread_mutex_unlock(&gate);
  for (pthread_t th : started) pthread_join(th, nullptr);
  for (char* mem : stacks) munmap(mem, stack_bytes);
  return ok;
}

}  // namespace tarnwick
