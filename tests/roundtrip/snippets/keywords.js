// Spaces that keywords need.
function f(x) { return typeof x; }
function g(x) { return -x; }
function h(x) { return (x); }
function k(x) { return [x]; }
function m(x) { if (x) return {x: x}; else return "s"; }
function n(x) { return !x; }
function p(x) { return x in o; }
function q(x) { throw x; }
function r(x) { throw {x: x}; }
function s() { return this; }
if (a) x(); else y();
if (a) x(); else if (b) y(); else {}
if (a) x(); else (function () {})();
if (a) x(); else [1].pop();
do x(); while (a);
do (function () {})(); while (a);
do [].pop(); while (a);
do ; while (a);
x = a instanceof b;
