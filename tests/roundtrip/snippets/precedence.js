// Parentheses that the tree does not keep and the printer must put back.
x = a + b * c; x = (a + b) * c; x = a * (b + c); x = a * (b % c);
x = a - (b - c); x = (a - b) - c; x = a / (b * c); x = a % (b / c);
x = a && (b && c); x = (a || b) && c; x = a || (b && c); x = (a && b) || c;
x = (a | b) & c; x = a ^ (b & c); x = (a ^ b) | c; x = a & (b | c);
x = a << (b + c); x = (a << b) + c; x = (a < b) == (c > d); x = a == (b == c);
x = a instanceof (B || C); x = 'k' in (o || p); x = (a in b) in c; x = !(a in b);
x = -(a + b); x = -a + b; x = !(a == b); x = typeof (a + b); x = void (0, 1);
x = (a = b) ? c : d; x = a ? b : (c ? d : e); x = (a ? b : c) ? d : e;
x = a ? (b, c) : d; x = (a, b) ? c : d; x = a = (b = c); x = (a += b) - c;
x = (a, b); f((a, b), c); x = [(a, b)]; x = {k: (a, b)};
x = (a + b).c; x = (a.b)(c); x = (f())(); x = (a || b).c(); x = (-a).b;
x = (a++).b; x = (typeof a).length; x = (a ? b : c)(); x = (a = b).c;
delete (o.p); delete o[p]; x = (function () {})();
