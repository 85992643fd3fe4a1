// Lists: chains of pairs ending in the empty list.
#pragma once

#include <initializer_list>

#include "core/arena.h"
#include "core/value.h"

namespace tarnwick {

inline Value cons(Value a, Value d) { return arena_new<Pair>(a, d); }
inline Value car(Value p) { return p.as_pair()->car; }
inline Value cdr(Value p) { return p.as_pair()->cdr; }
inline Value cadr(Value p) { return car(cdr(p)); }
inline Value cddr(Value p) { return cdr(cdr(p)); }
inline Value caddr(Value p) { return car(cddr(p)); }
inline void set_car_x(Value p, Value v) { p.as_pair()->car = v; }
inline void set_cdr_x(Value p, Value v) { p.as_pair()->cdr = v; }

Value list(std::initializer_list<Value> items);
Value reverse_x(Value l);      // destructive reverse
long length(Value l);           // elements up to the first non-pair tail
Value list_ref(Value l, long k);

// Builds a list front to back without reversing.
struct ListBuilder {
  Value head = Value::Nil();
  Pair* last = nullptr;
  void push(Value v) {
    Pair* p = arena_new<Pair>(v, Value::Nil());
    if (last) last->cdr = p; else head = p;
    last = p;
  }
  Value done() const { return head; }
};

}  // namespace tarnwick
