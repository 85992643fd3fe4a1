#include "ast/dump.h"

#include <unordered_set>

#include "ast/registry.h"
#include "core/error.h"
#include "core/list.h"
#include "core/stack.h"

namespace tarnwick {

namespace {

// Whether a field's value is a node or a list holding one; a circular
// list ends the search when the hare meets the tortoise.
bool holds_nodes(Value v) {
  if (v.is_node()) return true;
  for (Value fast = v, slow = v; fast.is_pair();) {
    if (car(fast).is_node()) return true;
    fast = cdr(fast);
    if (!fast.is_pair()) break;
    if (car(fast).is_node()) return true;
    fast = cdr(fast);
    slow = cdr(slow);
    if (fast == slow) break;
  }
  return false;
}

class Dumper {
 public:
  explicit Dumper(OutputPort* out) : out_(out) {}

  void node_line(Value v, int depth, std::string_view label) {
    stack_guard("dump");
    indent(depth);
    out_->write(label);
    if (!v.is_node()) {
      out_->write(write_value(v));
      out_->put('\n');
      return;
    }
    Node* n = v.as_node();
    if (on_path_.count(n)) {
      out_->write("#<cycle>\n");
      return;
    }
    const ClassDesc& d = class_desc(n);
    out_->write(d.cname);
    for (const FieldDesc* f : d.all_fields) {
      Value fv = f->get(n);
      if (holds_nodes(fv)) continue;
      out_->put(' ');
      out_->write(f->cname);
      out_->put('=');
      out_->write(write_value(fv));
    }
    out_->put('\n');
    on_path_.insert(n);
    for (const FieldDesc* f : d.all_fields) {
      Value fv = f->get(n);
      if (!holds_nodes(fv)) continue;
      std::string name(f->cname);
      if (fv.is_node()) {
        node_line(fv, depth + 1, name + ": ");
        continue;
      }
      indent(depth + 1);
      out_->write(name);
      out_->write(":\n");
      long i = 0;
      std::unordered_set<const Pair*> cells;  // a list running back into itself stops
      for (; fv.is_pair() && cells.insert(fv.as_pair()).second; fv = cdr(fv), ++i)
        node_line(car(fv), depth + 2, "[" + std::to_string(i) + "] ");
      if (fv.is_pair()) {
        indent(depth + 2);
        out_->write(". #<cycle>\n");
      } else if (!fv.is_nil()) {
        node_line(fv, depth + 2, ". ");
      }
    }
    on_path_.erase(n);
  }

 private:
  // Past kMaxIndent levels the lines stay at that indentation and show
  // their depth, so that a dump grows with the tree's size, not with its
  // size times its depth.
  void indent(int depth) {
    for (int i = 0; i < depth && i < kMaxIndent; ++i) out_->write("  ");
    if (depth > kMaxIndent) {
      out_->put('@');
      out_->write_int(depth);
      out_->put(' ');
    }
  }

  static constexpr int kMaxIndent = 40;

  OutputPort* out_;
  std::unordered_set<const Node*> on_path_;
};

}  // namespace

void dump_tree(OutputPort* out, Value tree) { Dumper(out).node_line(tree, 0, ""); }

std::string dump_tree_string(Value tree) {
  OutputPort* p = open_output_string();
  dump_tree(p, tree);
  return p->str();
}

}  // namespace tarnwick
