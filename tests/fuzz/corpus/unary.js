typeof x; void 0; delete o.p; !a; ~b; a instanceof B; a in b; x >>>= 2; x |= 1;
