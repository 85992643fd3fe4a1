// Round trip of tarnwick's js-pp against acorn.
//
//   node roundtrip.mjs [JS_PP] [FILE...]
//
// JS_PP defaults to $JS_PP, else build/js-pp at the top of the repository.
// Without FILEs, every library of libraries.json and every snippets/*.js is
// checked. For each input:
//   1. the input must lie inside the language js-pp reads (subset.mjs);
//   2. `js-pp -i FILE` must succeed and print one line, which acorn reads
//      back to the input's tree (up to the normalisations below);
//   3. js-pp on that line must print the very same line (fixed point);
//   4. `js-pp --pretty -i FILE` must read back to the input's tree too.
// One summary line per input, then "roundtrip: N passed, M failed"; the exit
// status is 1 when anything failed.

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { getLineInfo } from 'acorn';
import { checkSubset, parseES3, IDENT_NAME } from './subset.mjs';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const TESTS = path.dirname(HERE);
const REPO = path.dirname(TESTS);

// ---------------------------------------------------------------------------
// Tree comparison.
//
// Locations (start, end, loc, range) are not compared. Everything else is,
// literal source texts (`raw`) included, since the printer copies literals
// as the parser stored them. The normalisations, each for a place where
// js-pp's parser or printer deliberately merges what acorn tells apart, or
// where acorn's tree holds something that cannot be compared:
//
// (1) Member keys. js-pp's parser stores `o.x` as the access `o['x']` and
//     its printer chooses the dot form whenever the key is a plain
//     non-reserved identifier: `o['x']` and `o["x"]` come back as `o.x`,
//     while `o.$x` comes back as `o['$x']` (the printer's dot form does not
//     take "$"). A dotted name and a quoted key whose text is exactly an
//     identifier name (no escapes) are therefore both compared as the bare
//     name. Any other computed key (`o['a b']`, `o['\x61']`, `o[i]`) is
//     compared as written, raw text included.
// (2) Object-literal keys. Likewise `{a: 1}`, `{'a': 1}` and `{"a": 1}` are
//     one tree for js-pp and print bare when the name is a plain
//     non-reserved identifier, quoted as written otherwise; an identifier
//     key and a string key whose text is exactly an identifier name are
//     compared as the bare name. Number keys and other string keys keep
//     their raw text.
// (3) Regular-expression literals: acorn's `value` is a RegExp object of
//     the running engine, meaningless to compare; the pattern, the flags and
//     the raw text are compared instead.
// (4) Nested comma expressions. js-pp's tree keeps no parentheses, and the
//     printer writes every member of a comma expression at the loosest
//     level, so `(a, b), c` comes back as `a, b, c`. The comma operator is
//     associative (left to right, value of the last), so a comma expression
//     directly inside another is compared flattened.
// (5) Chains of && and of ||. The printer gives the right operand of && and
//     || only the operator's own level, so `a && (b && c)` comes back as
//     `a && b && c`, which reads as `(a && b) && c`. Both evaluate the same
//     operands in the same order and give the same value, so a chain of one
//     of these operators is compared as its flat list of operands. The
//     bitwise &, ^ and | get no such rule: regrouping them changes the order
//     in which the operands are converted to integers (valueOf calls).
//
// Nothing else is merged. `new F` and `new F()` need no rule: acorn gives
// both an empty argument list. Parentheses need none: acorn keeps none.
// ---------------------------------------------------------------------------

const LOCATION_KEYS = new Set(['start', 'end', 'loc', 'range']);

function bareKey(name) {
  return { type: '$Key', name };
}

// The key of a string literal whose text is exactly an identifier name.
function stringKey(node) {
  if (node.type === 'Literal' && typeof node.value === 'string' && !node.regex
      && node.raw.slice(1, -1) === node.value && IDENT_NAME.test(node.value)) {
    return bareKey(node.value);
  }
  return null;
}

function flattenSequence(exprs) {
  return exprs.flatMap(e => (e.type === 'SequenceExpression' ? flattenSequence(e.expressions) : [e]));
}

function logicalOperands(node, op) {
  return node.type === 'LogicalExpression' && node.operator === op
    ? [...logicalOperands(node.left, op), ...logicalOperands(node.right, op)]
    : [node];
}

// The fields of a node as they are compared: [name, value] pairs.
function view(node) {
  const fields = new Map();
  for (const k of Object.keys(node)) if (!LOCATION_KEYS.has(k)) fields.set(k, node[k]);
  switch (node.type) {
    case 'MemberExpression':                                      // (1)
      fields.delete('computed');
      fields.set('property', node.computed ? (stringKey(node.property) ?? node.property) : bareKey(node.property.name));
      break;
    case 'Property':                                              // (2)
      fields.set('key', node.key.type === 'Identifier' ? bareKey(node.key.name) : (stringKey(node.key) ?? node.key));
      break;
    case 'Literal':                                               // (3)
      if (node.regex) fields.delete('value');
      break;
    case 'SequenceExpression':                                    // (4)
      fields.set('expressions', flattenSequence(node.expressions));
      break;
    case 'LogicalExpression':                                     // (5)
      fields.delete('left');
      fields.delete('right');
      fields.set('operands', logicalOperands(node, node.operator));
      break;
  }
  return fields;
}

const isNode = v => v !== null && typeof v === 'object' && typeof v.type === 'string';

// Returns null when the trees agree, else the first difference:
// {path, why, a, b}, where a and b are the innermost nodes with a source
// location that hold the difference.
function compareTrees(a, b) {
  const walk = (x, y, pth, la, lb) => {
    if (isNode(x) && 'start' in x) la = x;
    if (isNode(y) && 'start' in y) lb = y;
    if (Array.isArray(x) || Array.isArray(y)) {
      if (!Array.isArray(x) || !Array.isArray(y)) return { path: pth, why: `list vs ${brief(Array.isArray(x) ? y : x)}`, a: la, b: lb };
      if (x.length !== y.length) return { path: pth, why: `${x.length} vs ${y.length} elements`, a: la, b: lb };
      for (let i = 0; i < x.length; i++) {
        const d = walk(x[i], y[i], `${pth}[${i}]`, la, lb);
        if (d) return d;
      }
      return null;
    }
    if (x === null || y === null || typeof x !== 'object' || typeof y !== 'object') {
      return x === y ? null : { path: pth, why: `${brief(x)} vs ${brief(y)}`, a: la, b: lb };
    }
    const fx = isNode(x) ? view(x) : new Map(Object.entries(x));
    const fy = isNode(y) ? view(y) : new Map(Object.entries(y));
    if (fx.get('type') !== fy.get('type')) return { path: pth, why: `${fx.get('type')} vs ${fy.get('type')}`, a: la, b: lb };
    for (const k of new Set([...fx.keys(), ...fy.keys()])) {
      const d = walk(fx.get(k), fy.get(k), pth ? `${pth}.${k}` : k, la, lb);
      if (d) return d;
    }
    return null;
  };
  return walk(a, b, '', a, b);
}

function brief(v) {
  if (isNode(v)) return v.type;
  const s = JSON.stringify(v);
  return s === undefined ? String(v) : clip(s, 60);
}

function clip(s, n) {
  s = s.replace(/\s+/g, ' ');
  return s.length > n ? `${s.slice(0, n)}...` : s;
}

function excerpt(text, node) {
  if (!node || !('start' in node)) return '(no source)';
  const { line, column } = getLineInfo(text, node.start);
  return `${line}:${column + 1}  ${clip(text.slice(node.start, node.end), 160)}`;
}

function treeDifference(label, origText, origAst, outText, outAst) {
  const d = compareTrees(origAst, outAst);
  if (!d) return null;
  return [
    `${label}: tree differs at ${d.path || '(root)'}: ${d.why}`,
    `      input   ${excerpt(origText, d.a)}`,
    `      printed ${excerpt(outText, d.b)}`,
  ].join('\n');
}

// ---------------------------------------------------------------------------
// Running js-pp.
// ---------------------------------------------------------------------------

let tmpDir = null;

function tmpFile(name, text) {
  tmpDir ??= fs.mkdtempSync(path.join(os.tmpdir(), 'tarnwick-roundtrip-'));
  const f = path.join(tmpDir, name);
  fs.writeFileSync(f, text, 'latin1');
  return f;
}

// Runs js-pp; returns {out} or {error}.
function runJsPp(jsPp, args) {
  const r = spawnSync(jsPp, args, { encoding: 'latin1', maxBuffer: 1 << 30, timeout: 300_000 });
  if (r.error) return { error: `cannot run ${jsPp}: ${r.error.message}` };
  if (r.status !== 0) {
    const why = r.signal ? `killed by ${r.signal}` : `exit status ${r.status}`;
    return { error: `js-pp ${args.join(' ')}: ${why}: ${clip(r.stderr.trim(), 300)}` };
  }
  return { out: r.stdout };
}

// Parses printed text; returns {ast} or {error}.
function reparse(label, text) {
  try {
    return { ast: parseES3(text) };
  } catch (e) {
    const at = typeof e.pos === 'number' ? e.pos : 0;
    return { error: `${label}: acorn cannot read it back: ${e.message}\n      near: ${clip(text.slice(Math.max(0, at - 60), at + 60), 140)}` };
  }
}

function firstDifference(a, b) {
  let i = 0;
  while (i < a.length && i < b.length && a[i] === b[i]) i++;
  return i;
}

// Checks one input; returns {problems: [...], note}.
function checkInput(jsPp, file) {
  const text = fs.readFileSync(file, 'latin1');
  const problems = [];

  let ast;
  try {
    const checked = checkSubset(text);
    ast = checked.ast;
    if (checked.problems.length) {
      return {
        problems: [`input outside js-pp's language (fix the test set, not js-pp):\n` + checked.problems.slice(0, 5).map(p => {
          const { line, column } = getLineInfo(text, p.pos);
          return `      ${line}:${column + 1}  ${p.msg}`;
        }).join('\n')],
      };
    }
  } catch (e) {
    return { problems: [`acorn (ES3) rejects the input itself: ${e.message}`] };
  }

  const t0 = process.hrtime.bigint();
  const compressed = runJsPp(jsPp, ['-i', file]);
  const seconds = Number(process.hrtime.bigint() - t0) / 1e9;
  if (compressed.error) return { problems: [compressed.error] };
  const out = compressed.out;

  if (out.includes('\n')) problems.push(`compressed output holds a line feed at offset ${out.indexOf('\n')}`);
  const back = reparse('compressed output', out);
  if (back.error) problems.push(back.error);
  else {
    const d = treeDifference('compressed output', text, ast, out, back.ast);
    if (d) problems.push(d);
  }

  const again = runJsPp(jsPp, ['-i', tmpFile(`${path.basename(file)}.min.js`, out)]);
  if (again.error) problems.push(`reprinting the compressed output: ${again.error}`);
  else if (again.out !== out) {
    const i = firstDifference(out, again.out);
    problems.push([
      `not a fixed point: reprinting the compressed output changes it at offset ${i}`,
      `      first:  ${clip(out.slice(Math.max(0, i - 40), i + 60), 110)}`,
      `      second: ${clip(again.out.slice(Math.max(0, i - 40), i + 60), 110)}`,
    ].join('\n'));
  }

  const pretty = runJsPp(jsPp, ['--pretty', '-i', file]);
  if (pretty.error) problems.push(pretty.error);
  else {
    const pback = reparse('pretty output', pretty.out);
    if (pback.error) problems.push(pback.error);
    else {
      const d = treeDifference('pretty output', text, ast, pretty.out, pback.ast);
      if (d) problems.push(d);
    }
  }

  const note = `${text.length} bytes -> ${out.length} compressed, ${seconds.toFixed(3)} s`;
  return { problems, note };
}

// ---------------------------------------------------------------------------

function defaultInputs() {
  const libs = JSON.parse(fs.readFileSync(path.join(HERE, 'libraries.json'), 'utf8'))
    .map(l => ({ label: l.name, file: path.join(TESTS, l.file) }));
  const dir = path.join(HERE, 'snippets');
  const snippets = fs.readdirSync(dir).filter(f => f.endsWith('.js')).sort()
    .map(f => ({ label: `snippets/${f}`, file: path.join(dir, f) }));
  return [...libs, ...snippets];
}

function main(argv) {
  let jsPp = process.env.JS_PP || path.join(REPO, 'build', 'js-pp');
  const rest = [...argv];
  if (rest.length && !rest[0].endsWith('.js')) jsPp = rest.shift();
  jsPp = path.resolve(jsPp);
  if (!fs.existsSync(jsPp)) {
    console.error(`roundtrip: no js-pp at ${jsPp}`);
    return 2;
  }
  const inputs = rest.length ? rest.map(f => ({ label: f, file: path.resolve(f) })) : defaultInputs();

  let passed = 0;
  let failed = 0;
  for (const { label, file } of inputs) {
    let result;
    try {
      result = checkInput(jsPp, file);
    } catch (e) {
      result = { problems: [`harness error: ${e.stack || e}`] };
    }
    if (result.problems.length === 0) {
      passed++;
      console.log(`ok    ${label}: ${result.note}; fixed point; pretty ok`);
    } else {
      failed++;
      console.log(`FAIL  ${label}${result.note ? ` (${result.note})` : ''}`);
      for (const p of result.problems) console.log(`    ${p}`);
    }
  }
  if (tmpDir) fs.rmSync(tmpDir, { recursive: true, force: true });
  console.log(`roundtrip: ${passed} passed, ${failed} failed`);
  return failed === 0 ? 0 : 1;
}

process.exitCode = main(process.argv.slice(2));
