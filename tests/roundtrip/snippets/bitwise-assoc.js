// A right operand of &, ^ or | that is the same operator keeps its
// parentheses: a | (b | c) converts b and c to integers before a, and
// (a | b) | c converts a first, which shows when valueOf has effects.
x = a | (b | c);
x = a & (b & c);
x = a ^ (b ^ c);
x = (a | b) | c;
x = a | (b | c) | d;
