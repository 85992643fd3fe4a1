// do ... while: the body runs before the first test, continue goes to the test.
var i = 0, out = [];
do { out.push(i); i++; } while (i < 3);
print(out.join(","));

i = 10;
do { out.push("once" + i); } while (i < 3);
print(out.join(","));

out = [];
i = 0;
do {
  i++;
  if (i % 2) continue;
  if (i > 7) break;
  out.push(i);
} while (i < 10);
print(out.join(","), i);

// A function created in the body, called on each round.
var fs = [];
i = 0;
do {
  fs.push(function (n) { return n * 10 + i; });
  i++;
} while (i < 3);
print(fs[0](1), fs[1](2), fs[2](3));

// Nested do loops and a return from inside them.
function find(n) {
  var a = 0, b;
  do {
    b = 0;
    do {
      if (a * b === n) return a + "*" + b;
      b++;
    } while (b < 10);
    a++;
  } while (a < 10);
  return "none";
}
print(find(12), find(81), find(97));
