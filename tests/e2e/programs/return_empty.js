// return; gives undefined, and leaves the function at once.
function early(x) {
  if (x < 0) return;
  return x * 2;
}
print(early(-1), early(4), typeof early(-5));

function loopOut(xs) {
  var i;
  for (i = 0; i < xs.length; i++) {
    if (xs[i] === "stop") return;
    print("item", xs[i]);
  }
  print("never when stopped");
}
print(loopOut([1, "stop", 3]));

function inSwitch(k) {
  switch (k) {
    case 1: return;
    case 2: return "two";
  }
  return "other";
}
print(inSwitch(1), inSwitch(2), inSwitch(3));

// In a constructor a bare return still gives the new object.
function Thing(v) { this.v = v; if (v) return; this.v = "zero"; }
print(new Thing(5).v, new Thing(0).v);

// From a callback handed to native code.
print([1, 2, 3].map(function (x) { if (x === 2) return; return x; }).join(","));

function onlyReturn() { return; }
print(onlyReturn());
