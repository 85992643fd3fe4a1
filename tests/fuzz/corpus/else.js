if (a) if (b) x(); else y(); else z();
if (a) { if (b) c(); } else d();
if (a) b(); else if (c) d(); else e();
