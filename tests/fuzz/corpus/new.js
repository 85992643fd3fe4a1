new (f())(); new (a.b().c)(); new (new A().b)(); new new A()(); new A.B(1).c(); new F;
