// Tests of the host runtime on hand-written programs in the shape of the
// compiler's output: continuation first, every one-argument call counted
// in _c_g and suspended as a __Tramp at 40, the bounce loop at the top.
// Each case runs in a fresh global context on node's default stack.
//   node tests/e2e/runtime_test.js
'use strict';
const fs = require('fs');
const path = require('path');
const vm = require('vm');

const runtime = fs.readFileSync(path.join(__dirname, 'runtime.js'), 'utf8');

// The counted one-argument call of the output, and the program frame.
const J = 'function J(f, x) { return (_c_g++, _c_g < 40 ? f(x) : new __Tramp(f, x)); }\n';
function program(body) {
  return J + 'var _c_g = 0, _res_or_tramp = (function (_k0) {' + body + '})(function () {});' +
    "while (_res_or_tramp instanceof __Tramp) _res_or_tramp = _res_or_tramp['restart']();";
}

function run(src) {
  const out = [];
  const g = { print: (...a) => out.push(a.map(String).join(' ')) };
  vm.createContext(g);
  vm.runInContext(runtime, g, { filename: 'runtime.js' });
  vm.runInContext(src, g, { filename: 'case.js' });
  return { out: out.join('\n'), g };
}

const cases = [
  {
    name: '100,000-deep non-tail recursion',
    // function f(n) { return n === 0 ? 0 : 1 + f(n - 1); } print(f(100000));
    src: program(`
      var f = __MAKEFUN(function (R, n) {
        var _this = this;
        return J(function (v) {
          if (v) return J(R, 0);
          return __FUNCALL(function (r) { return J(R, 1 + r); }, f, n - 1);
        }, n === 0);
      });
      return __FUNCALL(function (v) { return __FUNCALL(_k0, print, v); }, f, 100000);`),
    expect: '100000',
  },
  {
    name: '1,000,000-iteration loop',
    // var s = 0; for (var i = 0; i < 1000000; i++) s += i; print(s);
    src: program(`
      var s = 0, i = 0;
      var H = function (_) {
        if (i < 1000000) { s += i; i++; return J(H, undefined); }
        return __FUNCALL(_k0, print, s);
      };
      return J(H, undefined);`),
    expect: '499999500000',
  },
  {
    name: 'compiled comparator and callback in native sort and map, suspending inside',
    // function slow(a, b) { var i = 0; while (i < 100) i++; return a - b; }
    // print([5, 3, 9, 1].sort(slow).map(function (x) { return x * 2; }).join(','));
    src: program(`
      var slow = __MAKEFUN(function (R, a, b) {
        var i = 0;
        var S = function (_) { if (i < 100) { i++; return J(S, undefined); } return J(R, a - b); };
        return J(S, undefined);
      });
      var dbl = __MAKEFUN(function (R, x) { return J(R, x * 2); });
      return __METHODCALL(function (a) {
        return __METHODCALL(function (b) {
          return __METHODCALL(function (s) { return __FUNCALL(_k0, print, s); }, b, 'join', ',');
        }, a, 'map', dbl);
      }, [5, 3, 9, 1], 'sort', slow);`),
    expect: '2,6,10,18',
  },
  {
    name: 'constructors, prototypes, methods, instanceof, receiver of call',
    // function P(x) { this.x = x; } P.prototype.get = function () { return this.x; };
    // function D(x) { P.call(this, x + 1); }
    // var p = new P(5), d = new D(1);
    // print(p.get(), p instanceof P, p.constructor === P, d.x, d instanceof D, d instanceof P);
    src: program(`
      P = __MAKEFUN(function (R, x) { var _this = this; return __ACCSIG(function () { return J(R, undefined); }, _this, 'x', x); });
      D = __MAKEFUN(function (R, x) { var _this = this; return __METHODCALL(function () { return J(R, undefined); }, P, 'call', _this, x + 1); });
      return __ACCESS(function (proto) {
        return __ACCSIG(function () {
          return __NEW(function (p) {
            return __NEW(function (d) {
              return __METHODCALL(function (v) {
                return __ACCESS(function (c) {
                  return __ACCESS(function (dx) {
                    return __FUNCALL(_k0, print, v, p instanceof P, c === P, dx, d instanceof D, d instanceof P);
                  }, d, 'x');
                }, p, 'constructor');
              }, p, 'get');
            }, D, 1);
          }, P, 5);
        }, proto, 'get', __MAKEFUN(function (R) { var _this = this; return __ACCESS(R, _this, 'x'); }));
      }, P, 'prototype');`),
    expect: '5 true true 2 true false',
    after: (g) => {
      // Native new of a compiled constructor, and its value as a native call.
      const q = new g.P(7);
      if (q.x !== 7 || !(q instanceof g.P)) throw new Error('native new of a compiled constructor');
    },
  },
  {
    name: 'a constructor returning an object, apply, this of a plain call, _this at top',
    // function C() { return { tag: 'own' }; } function who() { return this; }
    // function add(a, b) { return a + b; }
    // print(new C().tag, who() === this, add.apply(null, [2, 3]), Math.max(4, 8));
    src: program(`
      var C = __MAKEFUN(function (R) { return J(R, { tag: 'own' }); });
      var who = __MAKEFUN(function (R) { var _this = this; return J(R, _this); });
      var add = __MAKEFUN(function (R, a, b) { return J(R, a + b); });
      return __NEW(function (c) {
        return __FUNCALL(function (w) {
          return __METHODCALL(function (s) {
            return __METHODCALL(function (m) {
              return __FUNCALL(_k0, print, c.tag, w === _this, s, m);
            }, Math, 'max', 4, 8);
          }, add, 'apply', null, [2, 3]);
        }, who);
      }, C);`),
    expect: 'own true 5 8',
  },
  {
    name: 'calling what is no function',
    src: program('return __FUNCALL(_k0, undefined, 1);'),
    throws: TypeError,
  },
];

let failed = 0;
for (const c of cases) {
  let msg = null;
  try {
    const r = run(c.src);
    if (c.throws) msg = 'no exception';
    else if (r.out !== c.expect) msg = 'printed ' + JSON.stringify(r.out) + ', expected ' + JSON.stringify(c.expect);
    else if (c.after) c.after(r.g);
  } catch (e) {
    // The context's TypeError is another realm's class: compare by name.
    if (!(c.throws && e && e.name === c.throws.name)) msg = 'threw ' + (e && e.stack ? e.stack : String(e));
  }
  console.log((msg ? 'FAIL ' : 'ok   ') + 'runtime: ' + c.name + (msg ? ': ' + msg : ''));
  if (msg) failed++;
}
console.log('runtime: ' + (cases.length - failed) + ' passed, ' + failed + ' failed');
process.exitCode = failed ? 1 : 0;
