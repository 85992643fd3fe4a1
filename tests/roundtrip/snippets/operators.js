// Adjacent operator characters that must not run together.
x = a - -b; x = a + +b; x = a - --b; x = a + ++b;
x = a - -1; x = a + +1; x = a - (-1);
x = x++ + +y; x = x-- - -y; x = x++ + ++y; x = x-- - --y;
x = - -a; x = + +a; x = -(--a); x = +(++a); x = - +a; x = + -a;
x = a++ + b; x = a + b++; x = a-- - b; x = !(!a); x = ~-a; x = -~a;
x = typeof -a; x = void +a; x = typeof typeof a; x = void void 0; x = !delete o.p;
x = a-- > b; x = a < !b; x = a < -b; x = a > --b;
x = a instanceof B; x = 'a' in b; x = a in -b;
x = a / b / c; x = y / 2 / 3; x = a * -b; x = a / -b; x = a % +b;
a = b; a += b; a -= -b; a *= b; a /= b; a %= b; a <<= b; a >>= b; a >>>= b; a &= b; a ^= b; a |= b;
x = a >>> b >> c << d; x = a !== b === c != d == e; x = a <= b >= c;
x = a ? b : c ? d : e; x = a ? b ? c : d : e;
