// Labels, loops, switch, try, with.
outer: for (var i = 0; i < 3; i++) { inner: for (var j in o) { if (j) continue outer; break inner; } }
a: b: c();
l: { break l; }
m: if (x) break m;
switch (x) { case 1: case 2: f(); break; default: g(); case 3: { h(); } case 4: }
switch (x) {}
switch (a ? b : c) { case (d, e): break; case -1: case 'a': case !y: break; }
do x(); while (y);
do { x(); } while (y);
do do x(); while (y); while (z);
while (a) ;
while (a) while (b) c();
for (;;) break;
for (x in o) ;
for (o.p in q) ;
for (o[p] in q) ;
for (x = (a in b); x; ) ;
for (var x = (a in b);;) break;
for (f(a in b);;) break;
for ((a in b);;) break;
for (a ? b : (c in d);;) break;
for (x = [a in b];;) break;
for (x = function () { return a in b; };;) break;
for (var i = 0, n = a.length; i < n; i++) ;
for (i = 0, j = 1; ; ) break;
try { f(); } catch (e) { g(e); } finally { h(); }
try { f(); } catch (e) {}
try { f(); } finally {}
with (o) { p = 1; }
with (o) p = 1;
function thrower(e) { throw new Error(e); }
