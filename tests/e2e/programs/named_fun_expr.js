// A named function expression can call itself by its name, which stays local.
var fact = function f(n) { return n <= 1 ? 1 : n * f(n - 1); };
print(fact(10), typeof f);

var fibs = [0, 1, 2, 3, 10].map(function fib(n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); });
print(fibs.join(","));

// The name inside is the function itself, even when an outer name is alike.
var g = "outer g";
var h = function g(n) { return n === 0 ? typeof g : g(n - 1); };
print(h(3), g);

// Deep self-recursion through the name.
var down = function count(n) { return n === 0 ? "bottom" : count(n - 1); };
print(down(20000));

// A named expression returned from another function, each call its own.
function make(tag) {
  return function self(n) { return n === 0 ? tag : self(n - 1) + tag; };
}
print(make("a")(3), make("b")(2));
var saved = function me() { return me; };
print(saved() === saved);
