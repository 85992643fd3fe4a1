// `undefined` in the output is the name of the undefined value: at
// program level a `var undefined` is the global itself, which keeps its
// value; inside functions it is only read or assigned, never declared.
var undefined = 5;
print(undefined, typeof undefined);
undefined = 7;
function nothing() { return; }
function fallsOff() {}
function reads() { return [undefined, void 0 === undefined, typeof undefined]; }
function assigns() { undefined = 3; return undefined; }
print(nothing(), fallsOff(), reads().join(","), assigns(), nothing());
var o = {};
print(o.missing === undefined, [1, , 3][1] === undefined);
