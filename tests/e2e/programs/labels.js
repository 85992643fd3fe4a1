// Labeled break and continue out of nested loops of every kind.
var i, j, k, out = [];
outer: for (i = 0; i < 5; i++) {
  for (j = 0; j < 5; j++) {
    if (j === 3) continue outer;
    if (i === 3) break outer;
    out.push(i + "" + j);
  }
}
print(out.join(" "));

out = [];
i = 0;
rows: while (i < 4) {
  i++;
  j = 0;
  cols: while (true) {
    j++;
    if (j > i) continue rows;
    if (i * j === 6) break rows;
    if (j === 2) continue cols;
    out.push(i + ":" + j);
  }
}
print(out.join(" "), i, j);

out = [];
i = 0;
a: do {
  i++;
  j = 0;
  b: do {
    j++;
    k = 0;
    c: for (;;) {
      k++;
      if (k === 2) continue b;
      if (j === 3) break a;
      out.push(i + "" + j + k);
      if (k > 5) break c;
    }
  } while (j < 4);
} while (i < 3);
print(out.join(" "), i, j, k);

// An unlabeled break and continue inside the inner loop reach the inner loop only.
out = [];
outer2: for (i = 0; i < 3; i++) {
  inner: for (j = 0; j < 3; j++) {
    if (j === 1) continue;
    if (j === 2) break;
    out.push(i + "" + j);
  }
  out.push("end" + i);
}
print(out.join(" "));
