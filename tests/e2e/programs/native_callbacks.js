// Compiled functions handed to native ones.
var xs = [5, 3, 11, 1, 8];
print(xs.sort(function (a, b) { return a - b; }).join(","));
print(xs.sort(function (a, b) { return b - a; }).join(","));
print(xs.map(function (x, i) { return x * i; }).join(","));
print(xs.filter(function (x) { return x % 2; }).join(","));
print(xs.reduce(function (acc, x) { return acc + x; }, 100));
var seen = [];
xs.forEach(function (x) { seen.push(x + 1); });
print(seen.join(","), xs.some(function (x) { return x > 10; }), xs.every(function (x) { return x > 10; }));
print("a-b-c".replace("-", function (m) { return "[" + m + "]"; }));

// A comparator that itself runs long enough to be suspended many times.
function slowCompare(a, b) {
  var i = 0;
  while (i < 200) i++;
  return a.k - b.k;
}
var objs = [];
for (var i = 0; i < 30; i++) objs.push({ k: (i * 7) % 30 });
objs.sort(slowCompare);
var ok = true;
for (i = 0; i < objs.length; i++) if (objs[i].k !== i) ok = false;
print("slow sort", ok);

// Callbacks that call back into native code that calls back again.
var nested = [[3, 1, 2], [9, 7], [5]].map(function (row) {
  return row.sort(function (a, b) { return a - b; }).map(function (x) { return x * 2; }).join("+");
});
print(nested.join(" | "));

// A compiled function kept by native code and called later.
var saved = [function (x) { return "saved " + x; }];
print(saved[0](1), [1, 2].map(saved[0]).join(";"));

// A compiled constructor used by native code through new, and its prototype.
function Box(v) { this.v = v; }
Box.prototype.get = function () { return this.v; };
var boxes = [1, 2, 3].map(function (v) { return new Box(v * v); });
print(boxes.map(function (b) { return b.get(); }).join(","), boxes[0] instanceof Box);

// The receiver that native code gives a callback, and functions as values of natives.
var ctx = { m: 3 }, acc = [];
[1, 2].forEach(function (x) { acc.push(x * this.m); }, ctx);
print(acc.join(","));
print(JSON.stringify({ a: 1, b: [2] }, function (k, v) { return k === "a" ? v + (this.b ? 1 : 0) : v; }));
function two(a, b) { return a + b; }
var bound = two.bind(null, 10);
print(two.length, bound(2), [1, 2].map(bound).join(","), Math.max.apply(null, [1, 5, 3]));
Array.prototype.total = function () { var s = 0; for (var j = 0; j < this.length; j++) s += this[j]; return s; };
String.prototype.shout = function () { return this + "!"; };
print([1, 2, 3].total(), "hi".shout(), typeof "hi".shout());
var counted = 0, val = { valueOf: function () { counted++; return 42; } };
print(val + 1, val * 2, counted);
