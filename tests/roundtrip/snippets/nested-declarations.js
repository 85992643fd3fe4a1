// Function declarations below the top level: in blocks, case bodies, and
// as the body of if, else, loops and labels.
{ function a() { return 1; } a(); }
if (x) function b() {} else function c() {}
while (y) function d() {}
for (;;) function e() {}
do function f() {} while (z);
l: function g() {}
switch (k) { case 1: function h() {} break; default: function i() {} }
function outer() { if (p) { function inner() { return inner; } } return 0; }
