// typeof on a name that nothing declares gives "undefined" instead of failing.
print(typeof neverDeclared, typeof neverDeclared === "undefined");
function probe() { return typeof alsoUndeclared; }
print(probe());
if (typeof notThere === "undefined") print("guard works");
var maybe = typeof missing !== "undefined" ? missing : "fallback";
print(maybe);
// A global created later by an assignment.
print(typeof madeLater);
madeLater = 3;
print(typeof madeLater, madeLater);
// typeof of other expressions still evaluates them.
var n = 0;
function bump() { n++; return n; }
print(typeof bump(), n, typeof (n + "x"), typeof typeof n);
