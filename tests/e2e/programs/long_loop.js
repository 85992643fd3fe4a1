// A 1,000,000-iteration loop: each iteration is a call of the loop's
// continuation, so the compiled loop needs the bounce loop too.
var s = 0;
for (var i = 0; i < 1000000; i++) s += i % 7;
print(s, i);

var n = 0, w = 0;
while (n < 1000000) { n++; if (n % 3 === 0) continue; w += 1; }
print(n, w);

var d = 0;
do { d += 2; } while (d < 1000000);
print(d);
