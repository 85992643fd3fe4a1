o.name; o['a b']; o['if']; 1..toString; x = {a: 1, 'b c': 2, 3: 4, 'if': 5}; y = [a,,b,,];
