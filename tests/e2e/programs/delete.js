// delete removes the property (or the global made by assignment) itself.
var o = { a: 1, b: 2, c: 3 };
print(delete o.a, "a" in o, o.a);
print(delete o["b"], "b" in o);
var key = "c";
print(delete o[key], "c" in o, delete o.missing);
var arr = [1, 2, 3];
print(delete arr[1], arr.length, 1 in arr, arr.join("-"));
implicitGlobal = 5;
print(delete implicitGlobal, typeof implicitGlobal);
var declared = 6;
print(delete declared, declared);
function local() { var l = 1; return delete l; }
print(local());
var calls = 0;
function side() { calls++; return 1; }
print(delete side(), calls, delete 7);
// A property of a nested object, and a property deleted through a variable holding the object.
var nest = { inner: { x: 1, y: 2 } };
var ref = nest.inner;
delete nest.inner.x;
print("x" in ref, ref.y, delete ref.y, "y" in nest.inner);
