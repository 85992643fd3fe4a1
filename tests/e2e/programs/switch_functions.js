// Function declarations in case bodies take effect when the switch is
// entered, whichever case it enters at (a switch inside a case body when
// that one is entered); two of one name: the last one.
var log = [];
function enter(k) {
  var seen = [];
  switch (k) {
    case 0:
      function f() { return "f"; }
      seen.push("zero");
    case 1:
      seen.push(typeof f, typeof g, typeof h);
      function g() { return "g" + f(); }
      break;
    default:
      seen.push(g());
      function h() { return "h"; }
  }
  return seen.join(",");
}
log.push(enter(0), enter(1), enter(2));
switch (1) { case 0: function early(){ return "early"; } case 1: log.push(typeof early); }
function twice(k) {
  switch (k) {
    case 1: function same() { return "first"; }
    case 2: function same() { return "second"; }
  }
  return same();
}
log.push(twice(1), twice(2));
function outerInner(k) {
  switch (k) {
    case 1:
      switch (k + 1) {
        case 3: function inner() { return "inner"; }
        default: return typeof inner + " " + typeof outer;
      }
    case 2:
      function outer() { return "outer"; }
  }
  return "end";
}
log.push(outerInner(1));
print(log.join(" | "));
