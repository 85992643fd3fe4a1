// Comma expressions nested in comma expressions.
(a, b), c;
a, (b, c);
x = ((a, b), c);
f(((a, b), c));
for ((a, b), c; ; ) break;
