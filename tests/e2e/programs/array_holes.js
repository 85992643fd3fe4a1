// Elisions in array literals keep their places and the literal's length.
var a = [1, , 2];
print(a.length, 0 in a, 1 in a, 2 in a, a[1], a.join("-"));
var b = [, 5];
print(b.length, 0 in b, b[1]);
var c = [1, 2, , ];
print(c.length, 2 in c, c.join("-"));
var d = [, , ];
print(d.length, 0 in d, 1 in d);
var e = [];
print(e.length);
// Element values are computed left to right, around the holes.
var order = [];
function t(v) { order.push(v); return v; }
var f = [t(1), , t(2), , , t(3)];
print(f.length, f.join(","), order.join(","));
print([, "x", , "y"].map(function (v) { return v + "!"; }).join(","));
