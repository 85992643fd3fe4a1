// An expression statement may not begin with "{" or "function".
({}).x;
({a: 1}).a = 2;
({}.toString());
(function () {})();
(function () {}());
(function f() {}).call(this);
(function () {}).x = 1;
(function () {}, 1);
({} ? a : b);
({}) + 1;
({})[0]++;
!function () {}();
x = function () {}.call(this);
a + {};
