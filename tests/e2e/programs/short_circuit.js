// && and || evaluate their right side only when needed, and give an operand's value.
var calls = 0;
function f(v) { calls++; return v; }
var x = null;
print(x && x.p, x || "dflt", calls);
print(f(0) && f(1), calls);
print(f(2) && f(3), calls);
print(f("") || f("r"), calls);
print(f("l") || f("r2"), calls);
var o = { p: { q: 7 } };
print(o && o.p && o.p.q, o.z && o.z.q, o.z || o.p.q);
print(f(0) || f(null) || f(false) || f("last"), calls);
print(f(1) && f(2) && f(0) && f(99), calls);
// In conditions, loops and assignments.
var i = 0, n = 0;
while (i < 10 && f(i) !== 5) i++;
print(i, calls);
if (x !== null && x.p) print("never"); else print("guarded");
var y = x || (n = 4);
print(y, n);
var z = 1 || (n = 5);
print(z, n);
print(!x && "neg", (f(0) || f(0)) && f(9), calls);
