// A 100,000-deep non-tail recursion: the compiled program runs it on
// node's default stack only because calls are bounced through the loop.
function depth(n) {
  if (n === 0) return 0;
  return 1 + depth(n - 1);
}
print(depth(100000));

function sumList(node) {
  return node === null ? 0 : node.v + sumList(node.next);
}
var list = null;
for (var i = 1; i <= 100000; i++) list = { v: i, next: list };
print(sumList(list));

// Mutual recursion, also 100,000 deep.
function isEven(n) { return n === 0 ? true : isOdd(n - 1); }
function isOdd(n) { return n === 0 ? false : isEven(n - 1); }
print(isEven(100000), isOdd(99999), isOdd(100000));
