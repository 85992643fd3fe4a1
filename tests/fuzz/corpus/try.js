try { f(); } catch (e) { g(); } finally { h(); }
with (o) p = q;
throw new Error("x");
