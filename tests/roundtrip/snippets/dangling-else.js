// The else must stay with the if it belongs to.
if (a) { if (b) x(); } else y();
if (a) if (b) x(); else y(); else z();
if (a) b(); else if (c) d(); else e();
if (a) { b(); } else if (c) { d(); } else { e(); }
if (a) { while (b) if (c) d(); } else e();
if (a) { for (;;) if (b) break; } else c();
if (a) { for (k in o) if (b) c(); } else d();
if (a) { L: if (b) c(); } else d();
if (a) { with (o) if (b) c(); } else d();
if (a) { if (b) c(); else if (d) e(); } else f();
if (a) if (b) if (c) x(); else y(); else z();
if (a) ; else b();
if (a) {} else {}
