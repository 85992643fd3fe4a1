// Function declarations are in force from the start of their scope.
print(twice(4), typeof later, later());
function twice(n) { return n * 2; }
function later() { return "later"; }

function outer() {
  var r = inner(3);
  return r;
  function inner(k) { return k + helper(); }
  function helper() { return 100; }
}
print(outer());

// Mutual recursion between functions declared after their first use.
print(even(10), odd(7));
function even(n) { return n === 0 ? true : odd(n - 1); }
function odd(n) { return n === 0 ? false : even(n - 1); }

// The later of two declarations of one name wins; a var assignment runs in place.
print(dup());
function dup() { return "first"; }
function dup() { return "second"; }
print(typeof v1, v1());
var v1 = 5;
function v1() { return "fun"; }
print(typeof v1, v1);

// var names exist before their assignment, holding undefined.
print(typeof notYet, notYet);
var notYet = "now";
print(notYet);
