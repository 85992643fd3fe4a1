// Nested functions, function expressions, function arguments.
function outer(a, b) {
  var c = function inner(d) { return function () { return d + a; }; };
  function hoisted() { return outer; }
  function empty() {}
  return c(b)(hoisted);
}
var o = { f: function () { return this; }, g: function g(x) { return x && g(x - 1); } };
(function () { var x = 1; (function () { x++; })(); }());
f(function (a) { return a; }, function () {});
f(function (a) {
  return function (b) {
    if (a) { return b; } else { return function () {}; }
  };
});
x = function () {}.call(this);
x = [function () {}, function f() {}];
x = { a: { b: { c: function () { return { d: function () {} }; } } } };
