function f(a, b) { return a + b; }
var g = function h(x) { return function () { return this; }; };
(function () {})();
