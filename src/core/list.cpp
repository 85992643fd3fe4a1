/*
 * Builds and walks chains of pairs with loops instead of recursion, so a long list needs no deep
 * stack.
 */
#include "core/list.h"

namespace tarnwick {

Value list(std::initializer_list<Value> items) {
  ListBuilder b;
  for (Value v : items) b.push(v);
  return b.done();
}

// The first pair becomes the last, and an improper tail is dropped.
Value reverse_x(Value l) {
  Value r = Value::Nil();
  while (l.is_pair()) {
    Value next = cdr(l);
    set_cdr_x(l, r);
    r = l;
    l = next;
  }
  return r;
}

long length(Value l) {
  long n = 0;
  for (; l.is_pair(); l = cdr(l)) ++n;
  return n;
}

Value list_ref(Value l, long k) {
  while (k-- > 0) l = cdr(l);
  return car(l);
}

}  // namespace tarnwick
