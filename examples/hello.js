// A small program: the compiler's bundled example.
function fib(n) {
  if (n < 2) return n;
  return fib(n - 1) + fib(n - 2);
}

var results = [];
for (var i = 0; i < 10; i++) {
  results[i] = fib(i);
}
var o = {"name": 'fib', count: results.length, 3: [1,,2]};
print(o.name + ": " + results.join(", "));
