// switch: fall-through, default in the middle, break and continue inside.
function classify(x) {
  var s = "";
  switch (x) {
    case 1:
      s += "one ";
    case 2:
      s += "two ";
      break;
    default:
      s += "default ";
    case 3:
      s += "three ";
    case "4":
      s += "four ";
      break;
    case 5:
  }
  return s + "|";
}
var keys = [1, 2, 3, 4, "4", 5, 6, "1"];
var i;
for (i = 0; i < keys.length; i++) print(keys[i], classify(keys[i]));

// No clause matches and there is no default.
var hit = "none";
switch (7) { case 1: hit = "one"; }
print(hit);

// continue inside a switch goes to the enclosing loop; break leaves the switch.
var out = [];
for (i = 0; i < 6; i++) {
  switch (i % 3) {
    case 0:
      continue;
    case 1:
      out.push("a" + i);
      break;
    default:
      out.push("b" + i);
  }
  out.push("after" + i);
}
print(out.join(" "));

// The key and the case expressions are evaluated in order, only as far as needed.
var trace = [];
function t(v) { trace.push(v); return v; }
switch (t(2)) {
  case t(1): trace.push("body1");
  case t(2): trace.push("body2");
  case t(3): trace.push("body3"); break;
  case t(4): trace.push("body4");
}
print(trace.join(" "));

// A loop inside a switch inside a loop.
out = [];
for (i = 0; i < 3; i++) {
  switch (i) {
    case 1:
      var j = 0;
      while (true) { j++; if (j > 2) break; out.push("w" + j); }
      out.push("s" + i);
      break;
    default:
      out.push("d" + i);
  }
}
print(out.join(" "));
