// Closures: private state, shared variables, functions made in loops.
function counter(start) {
  var n = start;
  return {
    inc: function () { n++; return n; },
    get: function () { return n; }
  };
}
var c1 = counter(0), c2 = counter(10);
c1.inc(); c1.inc(); c2.inc();
print(c1.get(), c2.get());

function adder(x) { return function (y) { return function (z) { return x + y + z; }; }; }
print(adder(1)(2)(3), adder("a")("b")("c"));

// Every function made in a loop sees the one variable, at its last value.
var fs = [];
for (var i = 0; i < 3; i++) fs.push(function () { return i; });
print(fs[0](), fs[1](), fs[2]());

// An immediately applied function captures the value of each round.
var gs = [];
for (i = 0; i < 3; i++) gs.push((function (j) { return function () { return j * j; }; })(i));
print(gs[0](), gs[1](), gs[2]());

// Inner functions assign to outer variables; a parameter shadows an outer name.
var total = 0;
function addAll(xs) {
  var k;
  function add(v) { total += v; }
  for (k = 0; k < xs.length; k++) add(xs[k]);
  return total;
}
print(addAll([1, 2, 3]), addAll([4]), total);
var v = "outer";
function shadow(v) { return v; }
print(shadow("param"), v);

// Memoised recursion through a closure over a table.
var memo = {};
function fib(n) {
  if (n < 2) return n;
  if (memo[n] !== undefined) return memo[n];
  var r = fib(n - 1) + fib(n - 2);
  memo[n] = r;
  return r;
}
print(fib(70));

// A function that returns no value and one that falls off its end.
function nothing() { var unused = 1; }
print(nothing(), typeof nothing());
