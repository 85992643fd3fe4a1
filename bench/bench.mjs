// Times js-pp (compressed layout) against esbuild --minify-whitespace and
// oxc's parser + code generator on about 1, 5 and 20 MB of real ES3 code.
// Run through bench/run.sh, which installs the tools first.
//
//   node bench.mjs [JS_PP]      default: $JS_PP, else build/js-pp
//   RUNS=3 SIZES=1,5,20 node bench.mjs
//   MODE=compile node bench.mjs times build/tarnwick instead, beside
//   esbuild --minify-whitespace on the same inputs: the programs of
//   ../shared/corpus (which it accepts, unlike the libraries), each
//   wrapped the same way, repeated to the sizes (default 1,5,20), and
//   else-if chains `if (a) b; else if ...` of ELSEIF links (default
//   250000,1000000; ELSEIF=none leaves them out).  It reports the output's
//   size, the peak memory per output byte and the targets: 20 MB in at
//   most 1.5 x esbuild's time, at most 4 bytes of peak memory per output
//   byte there and 8 everywhere, 20 MB at most 4.2 x the 5 MB time, the
//   longer chain at most 4.5 x the shorter one's time.
//
// Inputs: the round-trip test libraries, each wrapped in its own
// `(function(){ ... })();`, repeated to the size. Every tool runs as a whole
// process reading the input file and writing its output to a file; the best
// wall time of RUNS runs is kept, and the highest peak RSS of those runs
// (from /usr/bin/time). A tool that is missing or fails shows n/a.

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const REPO = path.dirname(HERE);
const TESTS = path.join(REPO, 'tests');
const OUT = path.join(HERE, 'out');
const MB = 1e6;

const RUNS = Number(process.env.RUNS || 3);
const COMPILE = process.env.MODE === 'compile';
const SIZES = (process.env.SIZES || '1,5,20').split(',').map(Number);
const ELSEIF = process.env.ELSEIF === 'none' ? [] : (process.env.ELSEIF || '250000,1000000').split(',').map(Number);
const jsPp = path.resolve(process.argv[2] || process.env.JS_PP || path.join(REPO, 'build', 'js-pp'));

// Libraries cycled in list order; each one is added while it still fits
// under the target, so an input ends within one library of its size.
function buildInput(chunks, target) {
  const parts = [];
  let size = 0;
  for (;;) {
    let added = false;
    for (const c of chunks) {
      if (size + c.length <= target) {
        parts.push(c);
        size += c.length;
        added = true;
      }
    }
    if (!added) break;
  }
  return Buffer.concat(parts);
}

function sourceFiles() {
  if (!COMPILE) {
    const libs = JSON.parse(fs.readFileSync(path.join(TESTS, 'roundtrip', 'libraries.json'), 'utf8'));
    return libs.map(l => path.join(TESTS, l.file));
  }
  const corpus = path.join(REPO, '..', 'shared', 'corpus');
  return fs.readdirSync(corpus).filter(f => f.endsWith('.js')).sort().map(f => path.join(corpus, f));
}

function makeInputs() {
  const chunks = sourceFiles().map(file => Buffer.concat([
    Buffer.from('(function(){\n'),
    fs.readFileSync(file),
    Buffer.from('\n})();\n'),
  ]));
  fs.mkdirSync(OUT, { recursive: true });
  return SIZES.map(n => {
    const file = path.join(OUT, `input-${n}mb.js`);
    const data = buildInput(chunks, n * MB);
    fs.writeFileSync(file, data);
    return { label: `${n} MB`, file, bytes: data.length };
  });
}

const tarnwick = path.join(REPO, 'build', 'tarnwick');
const esbuild = {
  name: 'esbuild --minify-whitespace',
  bin: path.join(HERE, 'node_modules', 'esbuild', 'bin', 'esbuild'),
  argv(inp, out) { return [this.bin, inp, '--minify-whitespace', '--log-level=error', `--outfile=${out}`]; },
};
const TOOLS = COMPILE ? [
  {
    name: 'tarnwick',
    bin: tarnwick,
    argv: (inp, out) => [tarnwick, '-i', inp, '-o', out],
  },
  esbuild,
] : [
  {
    name: 'js-pp',
    bin: jsPp,
    argv: (inp, out) => [jsPp, '-i', inp, '-o', out],
  },
  esbuild,
  {
    name: 'oxc (oxc-minify, no compress/mangle)',
    bin: path.join(HERE, 'node_modules', 'oxc-minify', 'package.json'),
    argv: (inp, out) => [process.execPath, path.join(HERE, 'oxc-print.mjs'), inp, out],
  },
];

// One timed run: {seconds, rssKB} or {error}.
function runOnce(argv) {
  const rssFile = path.join(OUT, 'rss.txt');
  const t0 = process.hrtime.bigint();
  const r = spawnSync('/usr/bin/time', ['-f', '%M', '-o', rssFile, ...argv], {
    stdio: ['ignore', 'ignore', 'pipe'], encoding: 'latin1', timeout: 600_000, maxBuffer: 1 << 26,
  });
  const seconds = Number(process.hrtime.bigint() - t0) / 1e9;
  if (r.error) return { error: r.error.message };
  if (r.status !== 0) return { error: `exit ${r.status}: ${r.stderr.trim().split('\n')[0].slice(0, 120)}` };
  const lines = fs.readFileSync(rssFile, 'utf8').trim().split('\n');
  return { seconds, rssKB: Number(lines[lines.length - 1]) };
}

function measure(tool, input) {
  if (!fs.existsSync(tool.bin)) return { error: `missing ${path.relative(REPO, tool.bin)}` };
  const out = path.join(OUT, 'output.js');
  let best = Infinity;
  let peak = 0;
  for (let i = 0; i < RUNS; i++) {
    const r = runOnce(tool.argv(input.file, out));
    if (r.error) return r;
    best = Math.min(best, r.seconds);
    peak = Math.max(peak, r.rssKB);
  }
  return { seconds: best, rssMB: peak / 1024, outBytes: fs.statSync(out).size };
}

function makeChains() {
  return ELSEIF.map(n => {
    const file = path.join(OUT, `elseif-${n}.js`);
    fs.writeFileSync(file, 'if (a) b; else '.repeat(n - 1) + 'if (a) b; else c;');
    return { label: `else-if chain of ${n}`, file, bytes: fs.statSync(file).size, links: n };
  });
}

// The compile beside esbuild, and the targets.
function compileMain() {
  const inputs = makeInputs();
  const chains = makeChains();
  const MiB = 1024 * 1024;
  const lines = [];
  const checks = [];
  const rows = new Map();
  console.log(`Best of ${RUNS} runs, whole process, on ${os.availableParallelism()} cores.\n`);
  console.log('| input | tarnwick (s) | esbuild (s) | ratio | tarnwick peak (MiB) | output (MB) | peak per output byte |');
  console.log('| --- | ---: | ---: | ---: | ---: | ---: | ---: |');
  for (const input of [...inputs, ...chains]) {
    const t = measure(TOOLS[0], input);
    const e = input.links ? null : measure(esbuild, input);
    rows.set(input.label, t);
    if (t.error) {
      console.log(`| ${input.label} | n/a: ${t.error} | | | | | |`);
      continue;
    }
    const perByte = (t.rssMB * MiB) / t.outBytes;
    const eCell = !e ? '' : e.error ? 'n/a' : e.seconds.toFixed(3);
    const ratio = e && !e.error ? t.seconds / e.seconds : null;
    console.log(`| ${input.label} (${(input.bytes / MB).toFixed(2)} MB) | ${t.seconds.toFixed(3)} | ${eCell} | ${ratio ? ratio.toFixed(2) + ' x' : ''} | ${t.rssMB.toFixed(0)} | ${(t.outBytes / MB).toFixed(1)} | ${perByte.toFixed(1)} B |`);
    checks.push([`peak per output byte <= 8 on ${input.label}`, perByte <= 8, `${perByte.toFixed(1)} B`]);
    if (input.label === '20 MB') {
      if (ratio) checks.push(['20 MB within 1.5 x esbuild', ratio <= 1.5, `${ratio.toFixed(2)} x`]);
      checks.push(['peak per output byte <= 4 at 20 MB', perByte <= 4, `${perByte.toFixed(1)} B`]);
    }
  }
  const scale = (a, b, most, what) => {
    const ra = rows.get(a), rb = rows.get(b);
    if (!ra || !rb || ra.error || rb.error) return;
    const r = rb.seconds / ra.seconds;
    checks.push([`${what} <= ${most} x`, r <= most, `${r.toFixed(2)} x`]);
  };
  scale('5 MB', '20 MB', 4.2, '20 MB time / 5 MB time');
  if (chains.length === 2) scale(chains[0].label, chains[1].label, 4.5, `${chains[1].label} / ${chains[0].label}`);
  console.log('');
  for (const [what, ok, value] of checks) console.log(`${what}: ${value}: ${ok ? 'yes' : 'NO'}`);
  return 0;
}

function main() {
  if (COMPILE) return compileMain();
  const inputs = makeInputs();
  const rows = [];
  const errors = [];
  const results = new Map();
  for (const tool of TOOLS) {
    for (const input of inputs) {
      const r = measure(tool, input);
      results.set(`${tool.name}|${input.label}`, r);
      const size = `${input.label} (${(input.bytes / MB).toFixed(2)})`;
      if (r.error) {
        rows.push(`| ${tool.name} | ${size} | n/a | n/a | n/a |`);
        errors.push(`${tool.name} on ${input.label}: ${r.error}`);
      } else {
        rows.push(`| ${tool.name} | ${size} | ${r.seconds.toFixed(3)} | ${(input.bytes / MB / r.seconds).toFixed(1)} | ${r.rssMB.toFixed(1)} |`);
      }
    }
  }
  console.log(`Best of ${RUNS} runs, whole process, on ${os.availableParallelism()} cores.\n`);
  console.log('| tool | input (MB) | time (s) | MB/s | peak RSS (MB) |');
  console.log('| --- | --- | ---: | ---: | ---: |');
  for (const r of rows) console.log(r);
  if (errors.length) {
    console.log('');
    for (const e of errors) console.log(`n/a: ${e}`);
  }

  const r5 = results.get('js-pp|5 MB');
  const r20 = results.get('js-pp|20 MB');
  console.log('');
  if (!r5 || !r20 || r5.error || r20.error) {
    console.log('js-pp scaling (20 MB time <= 4.5 x 5 MB time): n/a');
    return 0;
  }
  const ratio = r20.seconds / r5.seconds;
  const sizeRatio = inputs.find(i => i.label === '20 MB').bytes / inputs.find(i => i.label === '5 MB').bytes;
  const ok = ratio <= 4.5;
  console.log(`js-pp scaling (20 MB time <= 4.5 x 5 MB time): ${ratio.toFixed(2)} x for ${sizeRatio.toFixed(2)} x the bytes: ${ok ? 'yes' : 'NO'}`);
  return ok ? 0 : 1;
}

process.exitCode = main();
