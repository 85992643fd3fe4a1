// Function declarations inside blocks, if branches, case bodies and labels.
var log = [];
{
  log.push(inBlock());
  function inBlock() { return "block"; }
}
log.push(inBlock());

if (true) {
  log.push(inThen());
  function inThen() { return "then"; }
} else {
  function inElse() { return "else"; }
}
log.push(typeof inThen, typeof inElse);

function pick(k) {
  var out = [];
  switch (k) {
    case 1:
      out.push(caseFn());
      function caseFn() { return "case" + k; }
      break;
    default:
      out.push("dflt " + typeof caseFn);
  }
  // After the switch, a declaration that was not reached leaves an
  // engine's binding undefined (k = 2); compiled it is set on entry.
  return out.join("") + (k === 1 ? " " + typeof caseFn : "");
}
log.push(pick(1), pick(2));

function inLoop(n) {
  var acc = [];
  for (var i = 0; i < n; i++) {
    acc.push(step(i));
    function step(j) { return j * j; }
  }
  return acc.join(",");
}
log.push(inLoop(4));

lbl: function labeled() { return "labeled"; }
log.push(labeled());

function nestedScopes() {
  if (true) {
    function deep() { return "deep " + typeof nestedScopes; }
  }
  return deep();
}
log.push(nestedScopes());
print(log.join(" | "));
