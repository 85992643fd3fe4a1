switch (x) { case 1: f(); break; default: g(); case 2: }
L: while (x) { continue L; }
