// Runs JavaScript files one after the other as classic scripts in one
// global scope, after defining a global print(a, b, ...) that writes
// String(a) + " " + String(b) ... and a newline (as the d8 and jsc shells
// do), then writes everything printed to standard output.  An uncaught
// exception ends the run with status 1 and its message on standard error.
//
//   node exec.js [--big-stack] FILE...
//
// The files run in the main thread, on node's default stack, unless
// --big-stack is given: then they run in a worker thread with a 1 GiB
// stack (for direct runs of deeply recursive programs, whose compiled
// form must not need it).
'use strict';
const fs = require('fs');
const vm = require('vm');
const { Worker, isMainThread, workerData, parentPort } = require('worker_threads');

function runScripts(files) {
  const out = [];
  globalThis.print = function print() {
    out.push(Array.prototype.map.call(arguments, String).join(' ') + '\n');
  };
  let error = null;
  try {
    for (const f of files) vm.runInThisContext(fs.readFileSync(f, 'utf8'), { filename: f });
  } catch (e) {
    // The message first: the stack of an error in a one-line program starts
    // with that whole line.
    error = 'uncaught exception: ' + String(e) + (e && e.stack ? '\n' + e.stack : '');
  }
  return { text: out.join(''), error };
}

function report(r) {
  fs.writeSync(1, r.text);
  if (r.error !== null) {
    fs.writeSync(2, r.error + '\n');
    process.exitCode = 1;
  }
}

if (!isMainThread) {
  parentPort.postMessage(runScripts(workerData));
} else {
  let files = process.argv.slice(2);
  const big = files[0] === '--big-stack';
  if (big) files = files.slice(1);
  if (files.length === 0) {
    process.stderr.write('usage: node exec.js [--big-stack] FILE...\n');
    process.exit(2);
  }
  if (!big) {
    report(runScripts(files));
  } else {
    const w = new Worker(__filename, { workerData: files, resourceLimits: { stackSizeMb: 1024 } });
    w.on('message', report);
    w.on('error', (e) => report({ text: '', error: 'worker failed: ' + (e && e.stack ? e.stack : String(e)) }));
  }
}
