// in, instanceof, void, the comma operator, typeof, and their operands' order.
function Point(x) { this.x = x; }
var p = new Point(1);
var o = { a: 1, b: undefined };
print("a" in o, "b" in o, "c" in o, "x" in p, "toString" in o, 0 in [5], 3 in [5]);
print(p instanceof Point, p instanceof Object, o instanceof Point, [] instanceof Array, null instanceof Object);

var n = 0;
function bump() { n++; return n; }
print(void 0, void bump(), n, typeof void 0);

var c = (bump(), bump(), bump());
print(c, n);
var x = 1, y = (x += 1, x * 10);
print(x, y);
for (var i = 0, j = 10; i < j; i += 3, j -= 3) print("ij", i, j);

print(typeof 1, typeof "s", typeof true, typeof null, typeof undefined, typeof {}, typeof [],
      typeof print, typeof Point, typeof p.x, typeof p.nothing);

var order = [];
function t(v) { order.push(v); return v; }
print(t(1) + t(2) * t(3), t(4) - t(5), t(6) < t(7) ? t(8) : t(9));
print(order.join(" "));

// Unary operators, increments on names and properties, compound assignments.
var a = 5, q = { v: 5, arr: [1, 2] };
print(-a, +"3", ~a, !a, !!a, a++, a, ++a, a--, --a);
print(q.v++, q.v, ++q.v, q.v--, --q.v, q.arr[1]++, q.arr[1], ++q["arr"][0]);
a += 3; a -= 1; a *= 2; a /= 4; a %= 3; print(a);
q.v <<= 2; q.v >>= 1; q.v >>>= 0; q.v |= 1; q.v &= 7; q.v ^= 2; print(q.v);
var s = "x"; s += 1 + 2; print(s);
print(1 == "1", 1 === "1", null == undefined, null === undefined, 1 != 2, 1 !== 1);
print(7 & 3, 7 | 8, 7 ^ 2, 1 << 4, -16 >> 2, -16 >>> 28);
