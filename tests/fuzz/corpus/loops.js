for (var i = 0, j = 1; i < n; i++) {}
for (var k in o) f();
for (x = (a in b); x; ) ;
while (x) do f(); while (y);
