// Host runtime for the programs that tarnwick writes.  Evaluate it as a
// classic script in the global scope, before the compiled program (as
// `node tests/e2e/exec.js tests/e2e/runtime.js OUT.js` does), or run it
// with the compiled programs as its arguments: `node runtime.js OUT.js`.
//
// A compiled program is in continuation-passing style: every source
// function takes its continuation first, and every call, `new`, property
// read and property assignment goes through one of the entry points below,
// continuation first.  Each entry point returns whatever the continuation
// call returns, so a suspended call (a __Tramp) travels back up to the
// bounce loop at the top of the program.
//
// A source function becomes, through __MAKEFUN, a real JavaScript function
// that native code can call (a comparator handed to sort, a callback of
// map, a constructor applied with new): it then runs the CPS function to
// the end in a bounce loop of its own and returns its value.  Compiled
// code does not go that way: the entry points find the CPS function
// behind the value and call it directly with the continuation.

var _this = this;  // `this` at program level
var __Tramp, __MAKEFUN, __FUNCALL, __METHODCALL, __NEW, __ACCESS, __ACCSIG;
if (typeof print === 'undefined') {
  var print = function print() {
    var line = Array.prototype.map.call(arguments, String).join(' ') + '\n';
    if (typeof process !== 'undefined' && process.stdout) process.stdout.write(line);
    else console.log(line.slice(0, -1));
  };
}

(function () {
  'use strict';

  // The CPS function behind a function value made by __MAKEFUN.
  var CPS = Symbol('tarnwick.cps');
  var fnCall = Function.prototype.call;
  var fnApply = Function.prototype.apply;

  function cpsOf(f) {
    return typeof f === 'function' ? f[CPS] : undefined;
  }

  function isObject(v) {
    return v !== null && (typeof v === 'object' || typeof v === 'function');
  }

  function notCallable(what) {
    return new TypeError(what + ' is not a function');
  }

  // A suspended call: f applied to x.  restart resets the program's call
  // counter, so the resumed call has the whole bound of direct calls
  // before it suspends again.
  __Tramp = function __Tramp(f, x) {
    this.f = f;
    this.x = x;
  };
  __Tramp.prototype.restart = function restart() {
    _c_g = 0;  // the program's own global
    var f = this.f;
    return f(this.x);
  };

  // Runs cps (receiver self, arguments args) to the end and returns the
  // value it hands to its continuation.
  function runToEnd(cps, self, args) {
    var done = false;
    var value;
    var all = [function (v) {
      done = true;
      value = v;
    }];
    for (var i = 0; i < args.length; i++) all.push(args[i]);
    var r = fnApply.call(cps, self, all);
    while (r instanceof __Tramp) r = r.restart();
    if (!done) throw new Error('tarnwick runtime: a function ended without calling its continuation');
    return value;
  }

  __MAKEFUN = function __MAKEFUN(cps) {
    if (typeof cps !== 'function') throw new TypeError('__MAKEFUN: not a function: ' + String(cps));
    // Called from native code, or by native new: `this` is the receiver
    // or the new object (whose prototype is f.prototype); a constructor's
    // value that is no object gives the new object, as with any function.
    var f = function () {
      return runToEnd(cps, this, arguments);
    };
    f[CPS] = cps;
    // Its parameters are the source function's, after the continuation.
    Object.defineProperty(f, 'length', { value: cps.length > 0 ? cps.length - 1 : 0, configurable: true });
    return f;
  };

  // Calls f with receiver self and the arguments args[from...], handing
  // the result to k.
  function callWith(k, f, self, args, from) {
    var cps = cpsOf(f);
    var n = args.length - from;
    var i;
    if (cps !== undefined) {
      switch (n) {
        case 0: return fnCall.call(cps, self, k);
        case 1: return fnCall.call(cps, self, k, args[from]);
        case 2: return fnCall.call(cps, self, k, args[from], args[from + 1]);
        case 3: return fnCall.call(cps, self, k, args[from], args[from + 1], args[from + 2]);
      }
      var all = [k];
      for (i = from; i < args.length; i++) all.push(args[i]);
      return fnApply.call(cps, self, all);
    }
    if (typeof f !== 'function') throw notCallable(String(f));
    var rest = [];
    for (i = from; i < args.length; i++) rest.push(args[i]);
    return k(fnApply.call(f, self, rest));
  }

  // __FUNCALL(k, f, a1, ..., an): k(f(a1, ..., an)).
  __FUNCALL = function __FUNCALL(k, f) {
    return callWith(k, f, undefined, arguments, 2);
  };

  // __METHODCALL(k, o, key, a1, ..., an): k(o[key](a1, ..., an)), the
  // receiver o.  f.call(...) and f.apply(...) of a compiled f stay in
  // continuation-passing style, so deep recursion through them is bounded
  // like any other.
  __METHODCALL = function __METHODCALL(k, o, key) {
    var m = o[key];
    if (typeof m !== 'function') throw notCallable(String(key) + ' of ' + String(o));
    var target = cpsOf(o);
    if (target !== undefined && m === fnCall) {
      var all = [k];
      for (var i = 4; i < arguments.length; i++) all.push(arguments[i]);
      return fnApply.call(target, arguments[3], all);
    }
    if (target !== undefined && m === fnApply) {
      var list = arguments[4];
      var args = [k];
      if (list !== undefined && list !== null) {
        if (!isObject(list)) throw new TypeError('CreateListFromArrayLike called on non-object');
        for (var j = 0; j < list.length; j++) args.push(list[j]);
      }
      return fnApply.call(target, arguments[3], args);
    }
    return callWith(k, m, o, arguments, 3);
  };

  // __NEW(k, C, a1, ..., an): k(new C(a1, ..., an)).
  __NEW = function __NEW(k, C) {
    var cps = cpsOf(C);
    var i;
    if (cps === undefined) {
      var rest = [];
      for (i = 2; i < arguments.length; i++) rest.push(arguments[i]);
      return k(Reflect.construct(C, rest));
    }
    var proto = C.prototype;
    var obj = Object.create(isObject(proto) ? proto : Object.prototype);
    var all = [function (v) {
      return k(isObject(v) ? v : obj);
    }];
    for (i = 2; i < arguments.length; i++) all.push(arguments[i]);
    return fnApply.call(cps, obj, all);
  };

  // __ACCESS(k, o, key): k(o[key]).
  __ACCESS = function __ACCESS(k, o, key) {
    return k(o[key]);
  };

  // __ACCSIG(k, o, key, v): o[key] = v, then k(v).
  __ACCSIG = function __ACCSIG(k, o, key, v) {
    o[key] = v;
    return k(v);
  };
})();

// Run as node's main module: evaluate this file, then each program named
// on the command line, as scripts in the global scope (exec.js does that).
if (typeof module === 'object' && module !== null && typeof require === 'function' && require.main === module) {
  process.argv.splice(2, 0, __filename);
  require('./exec.js');
}
