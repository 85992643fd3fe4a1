a = b ? c : d ? e : f; g = (h, i); j = (k = l) ? m : n; a-(b-c); a&&(b&&c); (a||b)&&c;
x = a | (b | c); y = (a ^ b) ^ c & (d & e);
