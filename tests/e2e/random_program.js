// Writes a random program of the language the compiler accepts, the same
// for the same seed, on standard output:
//   node random_program.js SEED [CASES]
// The program is CASES functions (default 40), each of which works on its
// own variables with random statements and expressions and returns their
// final values, which the program prints.  Every loop is bounded, so the
// program ends.  It keeps away from what the compiler does differently on
// purpose: the right side of a compound assignment is free of side
// effects, and no method call changes its own method.
'use strict';

const seed = Number(process.argv[2] || 1);
const cases = Number(process.argv[3] || 40);

// A small deterministic generator (mulberry32).
let state = seed >>> 0;
function rnd() {
  state = (state + 0x6d2b79f5) >>> 0;
  let t = state;
  t = Math.imul(t ^ (t >>> 15), t | 1);
  t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
  return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
}
const int = (n) => Math.floor(rnd() * n);
const pick = (xs) => xs[int(xs.length)];
const chance = (p) => rnd() < p;

const VARS = ['a', 'b', 'c'];
let guard = 0;  // numbers the loop guards

function lvalue() {
  switch (int(4)) {
    case 0: return 'o.p';
    case 1: return 'o["q"]';
    case 2: return 'arr[' + int(3) + ']';
    default: return pick(VARS);
  }
}

// An expression without side effects.
function pure(d) {
  if (d <= 0 || chance(0.3)) return chance(0.5) ? String(int(10)) : pick(VARS.concat(['o.p', 'o.q', 'arr[1]', 'arr.length']));
  switch (int(6)) {
    case 0: return '(' + pure(d - 1) + ' ' + pick(['+', '-', '*', '%', '<', '>', '===', '!==', '&', '|', '^', '<<', '>>']) + ' ' + pure(d - 1) + ')';
    case 1: return pick(['-', '!', '~', 'typeof ']) + '(' + pure(d - 1) + ')';
    case 2: return '(' + pure(d - 1) + ' ? ' + pure(d - 1) + ' : ' + pure(d - 1) + ')';
    case 3: return '(' + pure(d - 1) + pick([' && ', ' || ']) + pure(d - 1) + ')';
    case 4: return '[' + pure(d - 1) + ', ' + pure(d - 1) + '][' + int(2) + ']';
    default: return '({ k: ' + pure(d - 1) + ' }).k';
  }
}

// A test that depends on the variables, mostly.
function cond() {
  if (chance(0.2)) return pure(1);
  return '(' + pick(VARS.concat(['o.p', 'arr[0]'])) + ' ' + pick(['<', '>', '===', '!==', '%']) + ' ' + (1 + int(6)) + ')';
}

// Any expression.
function expr(d) {
  if (d <= 0 || chance(0.25)) return pure(0);
  switch (int(12)) {
    case 0: return '(' + expr(d - 1) + ' ' + pick(['+', '-', '*', '<', '===', '&', '|']) + ' ' + expr(d - 1) + ')';
    case 1: return '(' + expr(d - 1) + pick([' && ', ' || ']) + expr(d - 1) + ')';
    case 2: return '(' + expr(d - 1) + ' ? ' + expr(d - 1) + ' : ' + expr(d - 1) + ')';
    case 3: return '(' + lvalue() + ' = ' + expr(d - 1) + ')';
    case 4: return pick(['++', '--']) + lvalue();
    case 5: return '(' + lvalue() + pick(['++', '--']) + ')';
    case 6: return 'h(' + expr(d - 1) + ')';
    case 7: return '(' + expr(d - 1) + ', ' + expr(d - 1) + ')';
    case 8: return '(function (x) { return ' + expr(d - 1) + ' + x; })(' + expr(d - 1) + ')';
    case 9: return 'twice(function (y) { return y ' + pick(['+', '*', '-']) + ' ' + pure(1) + '; }, ' + expr(d - 1) + ')';
    case 10: return 'typeof ' + pick(['a', 'nothing', 'h', 'o']);
    default: return pure(d);
  }
}

function block(d, inLoop, labels) {
  const n = 1 + int(3);
  let s = '';
  for (let i = 0; i < n; i++) s += stmt(d, inLoop, labels);
  return '{ ' + s + '}';
}

function loopGuard() {
  const g = 'g' + ++guard;
  return { decl: 'var ' + g + ' = 0; ', test: g + '++ < ' + (1 + int(4)) };
}

function stmt(d, inLoop, labels) {
  const k = d <= 0 ? int(4) : int(14);
  switch (k) {
    case 0: return lvalue() + ' = ' + expr(2) + '; ';
    case 1: return lvalue() + ' ' + pick(['+=', '-=', '*=', '|=', '^=']) + ' ' + pure(2) + '; ';
    case 2: return 'log.push(' + expr(2) + '); ';
    case 3:
      if (inLoop && chance(0.5)) {
        const target = labels.length && chance(0.5) ? ' ' + pick(labels) : '';
        return 'if (' + cond() + ') ' + pick(['break', 'continue']) + target + '; ';
      }
      return expr(2) + '; ';
    case 4: return 'if (' + (chance(0.5) ? cond() : expr(2)) + ') ' + block(d - 1, inLoop, labels) + (chance(0.5) ? ' else ' + block(d - 1, inLoop, labels) : '') + ' ';
    case 5: {
      const g = loopGuard();
      const label = chance(0.3) ? 'L' + guard : null;
      return g.decl + (label ? label + ': ' : '') + 'while (' + g.test + ' && ' + cond() + ') ' +
        block(d - 1, true, label ? labels.concat([label]) : labels) + ' ';
    }
    case 6: {
      const g = loopGuard();
      const i = 'i' + guard;
      const label = chance(0.3) ? 'L' + guard : null;
      return g.decl + (label ? label + ': ' : '') + 'for (var ' + i + ' = 0; ' + i + ' < ' + (1 + int(4)) + ' && ' + g.test + '; ' + i + '++) ' +
        block(d - 1, true, label ? labels.concat([label]) : labels) + ' ';
    }
    case 7: {
      const g = loopGuard();
      const label = chance(0.3) ? 'L' + guard : null;
      return g.decl + (label ? label + ': ' : '') + 'do ' + block(d - 1, true, label ? labels.concat([label]) : labels) +
        ' while (' + g.test + ' && ' + cond() + '); ';
    }
    case 8: {
      let s = 'switch (' + pure(1) + ' % 3) { ';
      const n = 1 + int(3);
      const dflt = int(n + 1);
      for (let i = 0; i < n; i++) {
        s += i === dflt ? 'default: ' : 'case ' + int(3) + ': ';
        s += stmt(d - 1, inLoop, labels);
        if (chance(0.5)) s += 'break; ';
      }
      return s + '} ';
    }
    case 9: {
      const f = 'f' + ++guard;
      return 'var ' + f + ' = function (u) { ' + block(d - 1, false, []).slice(1, -1) + ' return u + ' + expr(1) + '; }; log.push(' + f + '(' + expr(1) + ')); ';
    }
    case 10: return 'if (' + cond() + ') return ' + expr(2) + '; ';
    case 11: return 'log.push(delete o.' + pick(['p', 'q', 'r']) + ', typeof o.p); o.p = ' + pure(1) + '; ';
    case 12: return 'log.push(' + pick(['"p" in o', '1 in arr', 'arr instanceof Array', 'o instanceof Array', 'void ' + pure(1)]) + '); ';
    default: return block(d - 1, inLoop, labels) + ' ';
  }
}

let out = '// random program, seed ' + seed + '\n' +
  'var log = [];\n' +
  'function h(x) { log.push("h" + x); return x; }\n' +
  'function twice(f, x) { return f(f(x)); }\n' +
  'function show(v) { return typeof v === "number" && v !== v ? "NaN" : String(v); }\n';
for (let n = 0; n < cases; n++) {
  guard = 0;
  out += 'function case' + n + '() {\n' +
    '  var a = ' + int(10) + ', b = ' + int(10) + ', c = ' + int(10) + ', o = { p: 1, q: 2 }, arr = [1, 2, 3];\n' +
    '  ' + block(3, false, []).slice(1, -1) + '\n' +
    '  return [a, b, c, o.p, o.q, arr.join("/")].map(show).join(" ");\n' +
    '}\n' +
    'log = [];\n' +
    'print("case' + n + '", case' + n + '(), log.map(show).join(","));\n';
}
process.stdout.write(out);
