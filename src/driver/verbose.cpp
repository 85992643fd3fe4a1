#include "driver/verbose.h"

#include "ast/dump.h"
#include "core/error.h"
#include "core/port.h"
#include "core/symbol.h"
#include "driver/config.h"

namespace tarnwick {

namespace {

Symbol* verbose_key = nullptr;

void display(OutputPort* err, Value v) {
  if (v.is_string()) {
    err->write(v.as_string()->view());
  } else if (v.is_node()) {
    // The dump ends each line with a line break; the last one is the
    // line break that ends the whole call.
    size_t before = err->buf.size();
    dump_tree(err, v);
    if (err->buf.size() > before && err->buf.back() == '\n') err->buf.pop_back();
  } else {
    err->write(display_value(v));
  }
}

}  // namespace

void verbose_init() { verbose_key = intern("verbose"); }

bool verbose_p() { return config(verbose_key).truthy(); }

Value verbose(std::initializer_list<Value> values) {
  if (!verbose_p()) return Value::False();
  OutputPort* err = stderr_port();
  for (Value v : values) display(err, v);
  err->put('\n');
  err->flush();
  return Value::Unspec();
}

}  // namespace tarnwick
