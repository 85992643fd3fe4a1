// Literals as written; member and object keys in both spellings.
x = o['a']; x = o["b"]; x = o.c; x = o['a b']; x = o['if']; x = o.$x; x = o['$x'];
x = o['1a']; x = o[1]; x = o['']; x = o['\x61']; x = o["a\"b"]; x = o['_'];
x = 1..toString; x = 1.5.toFixed(1); x = 0x1F.toString(); x = .5.toFixed();
x = {a: 1, 'b': 2, "c": 3, 4: 5, 'if': 6, $d: 7, 'e f': 8, 0x10: 9, 1.5: 10, '': 11, "g h": 12};
x = {}; x = {a: {}}; x = {'class': 1, "for": 2};
x = [1, , 2]; x = [1, ]; x = [1, , ]; x = [, ]; x = []; x = [, 1]; x = [[], [[]]];
x = 'a\'b'; x = "a\"b"; x = '\n\t\\'; x = "\x41\u0042"; x = '"'; x = "'";
x = 1e21; x = .5; x = 5.; x = 1.e5; x = 0X1f; x = 1E-7; x = 2.5e+3; x = 0; x = 0.0;
x = true; x = false; x = null; x = this; x = undefined;
