#include "driver/parts.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "core/arena.h"
#include "core/list.h"
#include "core/stack.h"
#include "core/symbol.h"
#include "driver/fast_out.h"
#include "passes/cps_build.h"
#include "passes/cps_env.h"
#include "passes/cpstrans.h"
#include "passes/optim_admin.h"
#include "passes/trampoline.h"
#include "passes/trampoline_plan.h"
#include "printer/js_out.h"

namespace tarnwick {

namespace {

// A part is worth its thread from about this much source on.
constexpr size_t kMinPartBytes = size_t{16} << 10;
// More parts than threads, so that a thread that is done early takes
// another.
constexpr size_t kPartsPerThread = 4;
// Past this many the threads would mostly wait for memory.
constexpr size_t kMaxThreads = 32;
// The output's top-level chain nests one level per statement; past this
// many statements the compile stays in one piece, so that the nesting
// limit is met exactly where it always was.
constexpr size_t kMaxStatements = 100000;
// The threads that put the names into the texts recurse nowhere.
constexpr size_t kResolveStack = size_t{8} << 20;

// TARNWICK_PARTS=N asks for N parts whatever the program's size (for the
// tests, which compare the texts with the compile in one piece).
long forced_parts() {
  const char* v = std::getenv("TARNWICK_PARTS");
  if (v == nullptr || *v == '\0') return 0;
  char* end = nullptr;
  const long n = std::strtol(v, &end, 10);
  return *end == '\0' && n > 0 ? n : 0;
}

size_t usable_cpus() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<size_t>(CPU_COUNT(&set));
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : n;
}

struct Part {
  Pair* first = nullptr;  // its statements: a list of their own
  Pair* last = nullptr;
  bool is_last = false;
  // What its compile leaves.
  bool ok = false;
  std::string text;
  size_t hole_at = std::string::npos;
  CpsNameCounts names{0, 0};
  PartPlan tnames;
};

bool clean(const CpsEnv* env) {
  return env->breaks.is_nil() && env->continues.is_nil() && env->return_k.is_false() && env->label.is_false();
}

// The first part translates the program itself; its first _k name is the
// program's continuation, the one the last part calls.
bool continues_with(Node* program, Symbol* k) {
  Node* body = cast<Program>(program)->body;
  if (!isa<Cps_Code>(body)) return false;
  Value params = cast<Cps_Code>(body)->params;
  return params.is_pair() && Ref_p(car(params)) && cast<Ref>(car(params).as_node())->id->view() == k->view();
}

struct Decline {};

void compile_part(Part& part, uint32_t index, Node* program, Symbol* program_k) {
  begin_part_counts();
  set_open_statements(part.is_last ? Value::False() : Value(part.first));
  try {
    begin_part_names(index);
    CpsEnv* env = empty_env();
    Node* root;
    if (index == 0) {
      root = cps_trans_x().run(program, env);
      if (!continues_with(root, program_k)) throw Decline{};
    } else {
      // The part's chain stands in a continuation's body, as in the
      // part before it.
      root = lambda_cont(v1(), cps_trans_stmts(env, Value(part.first), make_Ref(program_k)));
    }
    if (!clean(env)) throw Decline{};
    root = optim_admin_x().run(root, Value::False());
    TrampolinePlan plan;
    Node* planned = plan_trampoline_part(root, part.is_last ? nullptr : part_hole(), plan, part.tnames);
    if (planned == nullptr) throw Decline{};
    if (index != 0) {
      Node* chain_body = cast<Continu>(planned)->body;
      if (!isa<Block>(chain_body) || !cast<Block>(chain_body)->stmts.is_pair()) throw Decline{};
      Value first = car(cast<Block>(chain_body)->stmts);
      if (!first.is_node()) throw Decline{};
      planned = first.as_node();
    }
    OutputPort port(-1, false, "part");
    js_out_planned_part(planned, index, part_hole(), plan, &port, &part.hole_at);
    if (!part.is_last && part.hole_at == std::string::npos) throw Decline{};
    part.text = std::move(port.buf);
    part.ok = true;
  } catch (...) {
    // Whatever it was, the compile in one piece meets it again and
    // reports it where it belongs.
  }
  part.names = end_part_counts();
  end_part_names();
  set_open_statements(Value::False());
  // The next part's nodes go where this one's were.
  arena_reuse_thread();
}

// ---- the texts, joined ---------------------------------------------------------------

struct Numbering {
  std::vector<long> v, k, t_before, t_after;
  std::vector<long> drawn_before;
};

Numbering numbering(const std::vector<Part>& parts, CpsNameCounts base, long base_t) {
  const size_t n = parts.size();
  Numbering m;
  m.v.resize(n);
  m.k.resize(n);
  m.t_before.resize(n);
  m.t_after.resize(n);
  m.drawn_before.resize(n);
  long v = base.v, k = base.k, t = base_t;
  for (size_t i = 0; i < n; ++i) {
    m.v[i] = v;
    m.k[i] = k;
    m.t_before[i] = t;
    m.drawn_before[i] = parts[i].tnames.drawn_before_hole;
    v += parts[i].names.v;
    k += parts[i].names.k;
    t += parts[i].tnames.drawn_before_hole;
  }
  // After the holes: the last part's first, back to the first part's.
  for (size_t i = n; i-- > 0;) {
    m.t_after[i] = t - parts[i].tnames.drawn_before_hole;
    t += parts[i].tnames.drawn - parts[i].tnames.drawn_before_hole;
  }
  return m;
}

// Appends `text` to `out` (used up to *used) with every placeholder
// replaced by its name; false for a placeholder that no part made.
bool resolve_into(std::string_view text, const Numbering& m, std::string& out, size_t* used) {
  constexpr size_t kNameMax = kGeneratedNameMax;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const void* mark = std::memchr(p, kPartNameMark, static_cast<size_t>(end - p));
    const char* stop = mark ? static_cast<const char*>(mark) : end;
    const size_t span = static_cast<size_t>(stop - p);
    if (out.size() - *used < span + kNameMax) out.resize(std::max(out.size() * 2, *used + span + kNameMax));
    std::memcpy(out.data() + *used, p, span);
    *used += span;
    if (stop == end) return true;
    PartName name;
    const size_t len = read_part_name(stop, end, &name);
    if (len == 0 || name.part >= m.v.size()) return false;
    const size_t i = name.part;
    const long n = static_cast<long>(name.n);
    long number;
    switch (name.letter) {
      case 'v': number = m.v[i] + n; break;
      case 'k': number = m.k[i] + n; break;
      default: number = n <= m.drawn_before[i] ? m.t_before[i] + n : m.t_after[i] + n; break;
    }
    *used += write_generated_name(name.letter, static_cast<size_t>(number), name.slot, out.data() + *used);
    p = stop + len;
  }
  return true;
}

// The texts in the order they are written, their names put in on several
// threads a few pieces ahead of the one writing them, in buffers that go
// round: each part's text up to its hole, the last part's whole, then the
// texts after the holes, back to the first part's.
class OrderedWriter {
 public:
  OrderedWriter(std::vector<Part>& parts, const Numbering& m, size_t resolvers)
      : parts_(parts), m_(m), ahead_(resolvers + 1) {
    for (size_t i = 0; i < parts.size(); ++i) pieces_.push_back({i, false});
    for (size_t i = parts.size() - 1; i-- > 0;) pieces_.push_back({i, true});
    done_.resize(pieces_.size());
    uses_left_.resize(parts.size(), 2);
    uses_left_.back() = 1;
    pool_.reserve(pieces_.size());
  }

  // Without other threads: each piece resolved, then written.
  bool write_alone(OutputPort* out) {
    Buffer buf;
    for (const Piece& piece : pieces_) {
      if (!resolve_piece(piece, buf)) return false;
      out->write_large(std::string_view(buf.text.data(), buf.used));
    }
    return true;
  }

  // A resolver: takes the next piece while the writer is not too far
  // behind, until none is left or the writing stopped.
  void resolve() {
    for (;;) {
      std::unique_lock<std::mutex> lock(mu_);
      cv_.wait(lock, [&] { return stop_ || next_ == pieces_.size() || next_ < written_ + ahead_; });
      if (stop_ || next_ == pieces_.size()) return;
      const size_t i = next_++;
      Buffer buf = take_buffer();
      lock.unlock();
      Done d;
      d.ok = resolve_piece(pieces_[i], buf);
      d.buf = std::move(buf);
      lock.lock();
      done_[i] = std::move(d);
      done_[i].ready = true;
      cv_.notify_all();
    }
  }

  // The writer: the pieces in order; false for a placeholder that no part
  // made. Out of memory, it stops the resolvers and rethrows.
  bool write(OutputPort* out) {
    for (size_t w = 0; w < pieces_.size(); ++w) {
      std::unique_lock<std::mutex> lock(mu_);
      cv_.wait(lock, [&] { return done_[w].ready; });
      Done d = std::move(done_[w]);
      lock.unlock();
      if (!d.ok) {
        halt();
        return false;
      }
      out->write_large(std::string_view(d.buf.text.data(), d.buf.used));
      lock.lock();
      ++written_;
      pool_.push_back(std::move(d.buf));
      cv_.notify_all();
    }
    return true;
  }

  void halt() {
    std::lock_guard<std::mutex> lock(mu_);
    stop_ = true;
    for (Done& d : done_) d.ready = true;
    cv_.notify_all();
  }

 private:
  struct Piece {
    size_t part;
    bool after_hole;
  };
  struct Buffer {
    std::string text;
    size_t used = 0;
  };
  struct Done {
    bool ready = false;
    bool ok = false;
    Buffer buf;
  };

  Buffer take_buffer() {
    if (pool_.empty()) return Buffer{};
    Buffer b = std::move(pool_.back());
    pool_.pop_back();
    return b;
  }

  bool resolve_piece(const Piece& piece, Buffer& buf) {
    Part& part = parts_[piece.part];
    const std::string_view text(part.text);
    const size_t hole = part.is_last ? text.size() : part.hole_at;
    const std::string_view span = piece.after_hole ? text.substr(hole) : text.substr(0, hole);
    const size_t want = span.size() + span.size() / 4 + 64;
    buf.used = 0;
    bool ok;
    try {
      if (buf.text.size() < want) buf.text.resize(want);
      ok = resolve_into(span, m_, buf.text, &buf.used);
    } catch (const std::bad_alloc&) {
      out_of_memory_ = true;
      ok = false;
    }
    // A part's text goes once both its pieces have their names.
    std::lock_guard<std::mutex> lock(mu_);
    if (--uses_left_[piece.part] == 0) std::string().swap(part.text);
    return ok;
  }

 public:
  bool out_of_memory() const { return out_of_memory_; }

 private:
  std::vector<Part>& parts_;
  const Numbering& m_;
  const size_t ahead_;
  std::vector<Piece> pieces_;
  std::vector<Done> done_;
  std::vector<int> uses_left_;
  std::vector<Buffer> pool_;
  std::mutex mu_;
  std::condition_variable cv_;
  size_t next_ = 0;
  size_t written_ = 0;
  bool stop_ = false;
  std::atomic<bool> out_of_memory_{false};
};

}  // namespace

PartsOutcome compile_in_parts(Node* tree, const InputPort* in, OutputPort* out) {
  if (!isa<Program>(tree) || !isa<Block>(cast<Program>(tree)->body)) return PartsOutcome::kUntouched;
  Block* body = cast<Block>(cast<Program>(tree)->body);
  // A byte of the input that reads as a placeholder's mark could reach
  // the output.
  if (in == nullptr || std::memchr(in->buf, kPartNameMark, in->len) != nullptr) return PartsOutcome::kUntouched;

  std::vector<Pair*> cells;
  Value l = body->stmts;
  for (; l.is_pair() && cells.size() <= kMaxStatements; l = cdr(l)) cells.push_back(l.as_pair());
  if (!l.is_nil() || cells.size() < 2 || cells.size() > kMaxStatements) return PartsOutcome::kUntouched;

  const long forced = forced_parts();
  const size_t cpus = std::min(usable_cpus(), kMaxThreads);
  size_t wanted = forced > 0 ? static_cast<size_t>(forced)
                             : std::min(cpus * kPartsPerThread, in->len / kMinPartBytes);
  wanted = std::min(wanted, cells.size());
  if (wanted < 2 || (forced == 0 && cpus < 2)) return PartsOutcome::kUntouched;

  // Parts of about equal source: a statement's node records where it ends.
  std::vector<Part> parts;
  size_t from = 0;
  for (size_t i = 0; i < wanted && from < cells.size(); ++i) {
    const size_t left = wanted - i;
    size_t to = cells.size();
    if (left > 1) {
      const uint32_t start = from == 0 ? 0 : car(Value(cells[from - 1])).as_node()->pos;
      const uint64_t goal = start + (in->len - start) / left;
      to = from + 1;
      while (to < cells.size() - (left - 1) && car(Value(cells[to - 1])).as_node()->pos < goal) ++to;
    }
    Part part;
    part.first = cells[from];
    part.last = cells[to - 1];
    parts.push_back(std::move(part));
    from = to;
  }
  if (parts.size() < 2) return PartsOutcome::kUntouched;
  parts.back().is_last = true;

  // The program's continuation: the first _k name of the first part,
  // made here, where it lasts.
  char k_text[kPartNameMax];
  const size_t k_len = write_part_name({'k', 0, 1, -1}, k_text);
  Symbol* program_k = arena_new<Symbol>(static_cast<char*>(std::memcpy(arena_alloc(k_len), k_text, k_len)), k_len, 0);

  // Each part's list ends where the part does.
  std::vector<Value> rest(parts.size());
  for (size_t i = 0; i < parts.size(); ++i) {
    rest[i] = parts[i].last->cdr;
    parts[i].last->cdr = Value::Nil();
  }

  const CpsNameCounts base = cps_name_counts();
  const long base_t = tvar_drawn();
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  const size_t threads = std::min(cpus, parts.size());
  set_intern_shared(true);
  const bool ran = run_on_big_stacks(
      threads,
      [&](size_t) {
        for (size_t i; !failed.load(std::memory_order_relaxed) && (i = next.fetch_add(1)) < parts.size();) {
          compile_part(parts[i], static_cast<uint32_t>(i), tree, program_k);
          if (!parts[i].ok) failed = true;
        }
        arena_release_thread();
      },
      thread_stack().size);
  set_intern_shared(false);
  if (!ran) {
    for (size_t i = 0; i < parts.size(); ++i) parts[i].last->cdr = rest[i];
    return PartsOutcome::kUntouched;
  }
  if (failed) return PartsOutcome::kSpoiled;

  // The names put into the texts on the threads again, while this one
  // writes them in order.
  const Numbering m = numbering(parts, base, base_t);
  const size_t resolvers = std::max<size_t>(threads, 2) - 1;
  OrderedWriter writer(parts, m, resolvers);
  bool written = false;
  const bool started = run_on_big_stacks(
      resolvers + 1,
      [&](size_t i) {
        if (i != 0) return writer.resolve();
        written = writer.write(out);
        writer.halt();
      },
      kResolveStack);
  if (!started) written = writer.write_alone(out);
  if (writer.out_of_memory()) throw std::bad_alloc();
  if (!written) raise("parts", "Internal error: a name of a part out of place", Value::False());
  long v = base.v, k = base.k, t = base_t;
  for (const Part& p : parts) {
    v += p.names.v;
    k += p.names.k;
    t += p.tnames.drawn;
  }
  set_cps_name_counts({v, k});
  set_tvar_drawn(t);
  return PartsOutcome::kPrinted;
}

}  // namespace tarnwick
