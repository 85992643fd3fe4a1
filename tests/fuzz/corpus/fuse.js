x = a - -b + +c - --d + ++e; y = x++ + +z; w = a / /re/g / b; q = a < !--b; - -x;
