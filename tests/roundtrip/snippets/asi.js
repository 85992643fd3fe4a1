// Semicolon insertion and the restricted productions.
function f() {
  return
  1
}
function g(a) {
  a
  ++b
  a
  --c
  a = b
  (c)
  var y = 1
  var z
  do x++; while (a)
  y()
  while (a) { break
  }
  L: for (;;) { continue L
  }
  M: for (;;) { break
    M
  }
  for (;;) { if (a) break
    else continue }
  return a
}
function h() { return }
function k() { return a
  +b }
x = a
++b
throw_ = 1
