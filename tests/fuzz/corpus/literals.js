var x = 0x1F, y = .5e3, z = "a\"b", w = 'c\'d', r = /[a-z]+\//gi;
