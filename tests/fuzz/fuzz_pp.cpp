// libFuzzer target: parse, then print, in both layouts.  Neither may crash;
// a parsed tree must print without error, the printed text must read back
// as the tree printed (up to what the printer normalises, see canon), and
// printing what it reads back as must give the same text again (the
// printer's output is a fixed point).  Inputs that are no program, and
// nesting past the stack limit, are fine: they fail with a clean Error.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "ast/registry.h"
#include "core/error.h"
#include "core/list.h"
#include "core/symbol.h"
#include "core/port.h"
#include "core/stack.h"
#include "parser/js_parser.h"
#include "printer/js_out.h"
#include "printer/js_pp.h"
#include "driver/startup.h"

using namespace tarnwick;

namespace {

// A pragma (a NUL character) prints back as itself.
Value echo_pragma() { return make_string(std::string_view("\0", 1)); }

bool too_deep(const Error& e) { return e.message.find("Nesting too deep") != std::string::npos; }

[[noreturn]] void fail(const char* what, std::string_view input, std::string_view a, std::string_view b = {}) {
  std::fprintf(stderr, "\n*** %s\n--- input (%zu bytes):\n%.*s\n--- printed:\n%.*s\n", what, input.size(),
               static_cast<int>(input.size()), input.data(), static_cast<int>(a.size()), a.data());
  if (!b.empty()) std::fprintf(stderr, "--- printed again:\n%.*s\n", static_cast<int>(b.size()), b.data());
  std::abort();
}

struct TooDeep {};

// ---- trees up to the printer's normalisations ------------------------------
// The printer drops parentheses that the tree does not need, so a chain of
// && or of || and nested comma lists may read back grouped otherwise; and a string key or dotted name that is a valid
// identifier comes back with other quotes.  canon renders a tree with
// those differences taken out; everything else must match exactly.

bool associative(const Binary* b) {
  static Symbol* const and_ = intern("&&");
  static Symbol* const or_ = intern("OR");
  return b->op == and_ || b->op == or_;
}

void canon(Value v, std::string& out);

// A string literal's text: the bare name when it may be written bare.
void key_text(Value key, std::string& out) {
  if (String_p(key) && static_cast<String*>(key.as_node())->val.is_string()) {
    std::string_view t = static_cast<String*>(key.as_node())->val.as_string()->view();
    if (valid_js_id_p(t)) {
      out += "(name ";
      out += t.substr(1, t.size() - 2);
      out += ')';
      return;
    }
  }
  canon(key, out);
}

// The operands of a chain of the same associative operator, or of nested
// comma lists, in order.
void flatten(Node* n, const Binary* chain, std::vector<Node*>& items) {
  if (chain ? (isa<Binary>(n) && static_cast<Binary*>(n)->op == chain->op) : isa<Sequence>(n)) {
    if (chain) {
      flatten(static_cast<Binary*>(n)->lhs, chain, items);
      flatten(static_cast<Binary*>(n)->rhs, chain, items);
    } else {
      for (Value l = static_cast<Sequence*>(n)->exprs; l.is_pair(); l = cdr(l)) flatten(car(l).as_node(), chain, items);
    }
    return;
  }
  items.push_back(n);
}

void canon(Value v, std::string& out) {
  stack_guard("canon");
  if (v.is_node()) {
    Node* n = v.as_node();
    const ClassDesc& d = class_desc(n);
    out += '(';
    out += d.cname;
    if ((isa<Binary>(n) && associative(static_cast<Binary*>(n))) || isa<Sequence>(n)) {
      const Binary* chain = isa<Binary>(n) ? static_cast<Binary*>(n) : nullptr;
      if (chain) (out += ' ') += chain->op->view();
      std::vector<Node*> items;
      flatten(n, chain, items);
      for (Node* x : items) canon(x, out += ' ');
    } else if (isa<Access>(n)) {
      canon(static_cast<Access*>(n)->obj, out += ' ');
      key_text(static_cast<Access*>(n)->field, out += ' ');
    } else if (isa<Property_Init>(n)) {
      key_text(static_cast<Property_Init*>(n)->name, out += ' ');
      canon(static_cast<Property_Init*>(n)->val, out += ' ');
    } else {
      for (const FieldDesc* f : d.all_fields) canon(f->get(n), out += ' ');
    }
    out += ')';
  } else if (v.is_pair() || v.is_nil()) {
    out += '[';
    for (Value l = v; l.is_pair(); l = cdr(l)) canon(car(l), out += ' ');
    out += ']';
  } else if (v.is_string()) {
    out += v.as_string()->view();
  } else {
    out += write_value(v);
  }
}

std::string canon(Node* tree) {
  std::string s;
  canon(tree, s);
  return s;
}

Program* parse_text(std::string_view text) {
  return parse(open_input_string("fuzz.js", text), PragmaSource(echo_pragma));
}

std::string print_tree(Node* tree, bool compress, std::string_view input) {
  OutputPort* out = open_output_string();
  try {
    js_out(tree, out, compress, 3);
  } catch (const Error& e) {
    if (too_deep(e)) throw TooDeep{};
    fail(("printing a parsed tree failed: " + e.describe()).c_str(), input, out->str());
  }
  // Ports live in the arena and are never destroyed: take the text out.
  return std::move(out->buf);
}

// Parses what the printer wrote, which must succeed.
Program* reparse(std::string_view printed, std::string_view input) {
  try {
    return parse_text(printed);
  } catch (const Error& e) {
    if (too_deep(e)) throw TooDeep{};
    fail(("printed text does not read back: " + e.describe()).c_str(), input, printed);
  }
}

void check(std::string_view input) {
  Program* tree;
  try {
    tree = parse_text(input);
  } catch (const Error&) {
    return;  // not a program
  }
  try {
    std::string compressed = print_tree(tree, true, input);
    std::string pretty = print_tree(tree, false, input);
    if (compressed.find('\n') != std::string::npos) fail("line feed in the compressed layout", input, compressed);
    // Compared after printing: the dangling-else guard may have put a block
    // into the tree, and the text must read back with that block.
    const std::string shape = canon(tree);

    Program* back = reparse(compressed, input);
    if (canon(back) != shape) fail("compressed text reads back as another tree", input, compressed, print_tree(back, true, input));
    std::string again = print_tree(back, true, input);
    if (again != compressed) fail("compressed printing is no fixed point", input, compressed, again);

    back = reparse(pretty, input);
    if (canon(back) != shape) fail("pretty text reads back as another tree", input, pretty, print_tree(back, false, input));
    std::string pretty_again = print_tree(back, false, input);
    if (pretty_again != pretty) fail("pretty printing is no fixed point", input, pretty, pretty_again);
  } catch (const TooDeep&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    tarnwick_init();
    return true;
  }();
  (void)ready;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  run_on_big_stack([&] { check(input); }, size_t{256} << 20);
  return 0;
}
