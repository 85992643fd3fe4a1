#!/bin/sh
# End-to-end tests: programs compiled by the real compiler and run under
# node (on its default stack) with the host runtime of tests/e2e/runtime.js.
#
#   1. the runtime's own tests (hand-written programs in the output's shape);
#   2. every program of the shared corpus (../shared/corpus beside the
#      repository) compiled, run, and its output compared with NAME.expected;
#   3. every program of tests/e2e/programs, and random programs made by
#      tests/e2e/random_program.js, compiled, run, and their output compared
#      with the same program run directly under node;
#   4. the programs the compiler must refuse: each fails with status 1, one
#      line on standard error holding its message, and no output file.
#
# Every compile of parts 2 to 4, and of more random programs that are only
# compiled, is also made the staged way (TARNWICK_STAGED=1: the whole tree
# through the trampoline and finalisation, then the printer) and in parts
# (TARNWICK_PARTS=2 and 7); its status, output and complaint must be the
# same bytes.
#
# The compiler is build/tarnwick.
#   BUILD   build directory (default build at the top)
#   KEEP=1  keep the compiled programs and outputs (the directory is shown)
#   E2E_TIMEOUT  seconds per program run (default 60)
#   E2E_SEEDS    seeds of the random programs (default "1 2 3 4")
#   E2E_COMPARE_SEEDS  seeds of the random programs only compiled both ways
#                (default 5 to 40)
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
here=$root/tests/e2e
build=${BUILD:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
corpus=$root/../shared/corpus

if ! command -v node >/dev/null 2>&1; then
  echo "e2e: node is not installed" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tw-e2e.XXXXXX")
if [ "${KEEP:-}" = 1 ]; then echo "e2e: work directory $work"; else trap 'rm -rf "$work"' EXIT; fi
mkdir -p "$work/corpus" "$work/own" "$work/rejects"

if [ ! -x "$build/tarnwick" ]; then
  echo "e2e: $build/tarnwick does not exist: build first" >&2
  exit 1
fi

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "ok   $1"; }
fail() { failed=$((failed + 1)); echo "FAIL $1"; }

# compile SOURCE OUTPUT: status 0 and the program in OUTPUT, or the
# compiler's complaint in OUTPUT.err.
compile() {
  "$build/tarnwick" -i "$1" -o "$2" 2>"$2.err"
}

# run_node FILE...: the files in one global scope, on node's default stack,
# for at most $E2E_TIMEOUT seconds (default 60) when timeout(1) exists.
run_node() {
  if command -v timeout >/dev/null 2>&1; then
    timeout "${E2E_TIMEOUT:-60}" node "$here/exec.js" "$@"
  else
    node "$here/exec.js" "$@"
  fi
}

# failure ERRFILE STATUS: why a run failed, in one line.
failure() {
  if [ "$2" -eq 124 ]; then echo "timed out after ${E2E_TIMEOUT:-60} s"
  else echo "$(grep -m 1 . "$1" | cut -c 1-300) (status $2)"; fi
}

first_line() { head -n 1 "$1" | cut -c 1-300; }

# same_as_staged SOURCE OUTPUT STATUS: the staged compile of SOURCE, and the
# compiles in 2 and in 7 parts (TARNWICK_PARTS: the top-level statements
# compiled a few at a time on several threads, which a program this small
# would not be otherwise), end with STATUS and write what the compile wrote
# (OUTPUT, if any, and OUTPUT.err).
same_as_staged() {
  for way in TARNWICK_STAGED=1 TARNWICK_PARTS=2 TARNWICK_PARTS=7; do
    env "$way" "$build/tarnwick" -i "$1" -o "$2.other" 2>"$2.other.err"
    [ $? -eq "$3" ] || return 1
    cmp -s "$2.err" "$2.other.err" || return 1
    if [ -e "$2" ]; then cmp -s "$2" "$2.other" || return 1; else [ ! -e "$2.other" ] || return 1; fi
    rm -f "$2.other" "$2.other.err"
  done
}

# holds FILE "a*b*c": the first line of FILE holds a, then b, then c.
holds() {
  text=$(head -n 1 "$1")
  rest=$2
  while :; do
    part=${rest%%\**}
    case $text in *"$part"*) text=${text#*"$part"} ;; *) return 1 ;; esac
    [ "$part" = "$rest" ] && return 0
    rest=${rest#*\*}
  done
}

# ---- 1. the runtime ---------------------------------------------------------
if node "$here/runtime_test.js" >"$work/runtime.out" 2>&1; then
  pass "runtime tests ($(tail -n 1 "$work/runtime.out"))"
else
  grep -v '^ok' "$work/runtime.out"
  fail "runtime tests"
fi

# compiled_prints LABEL SOURCE OUT EXPECTED WHAT: SOURCE compiled to OUT.js
# and run with the runtime prints exactly the file EXPECTED (named WHAT in
# the report).
compiled_prints() {
  label=$1 src=$2 out=$3 expected=$4 what=$5
  if ! compile "$src" "$out.js"; then
    fail "$label: compile failed: $(first_line "$out.js.err")"
    return
  fi
  if ! same_as_staged "$src" "$out.js" 0; then
    fail "$label: the staged compile differs"
    return
  fi
  run_node "$here/runtime.js" "$out.js" >"$out.run" 2>"$out.run.err"
  status=$?
  if [ "$status" -ne 0 ]; then
    fail "$label: the compiled program fails: $(failure "$out.run.err" $status)"
  elif cmp -s "$expected" "$out.run"; then
    pass "$label"
  else
    fail "$label: output differs from $what:"
    diff "$expected" "$out.run" | head -n 6 | cut -c 1-300
  fi
}

# ---- 2. the corpus ----------------------------------------------------------
# (The corpus' check.mjs is not used: with a prelude its runner's own global
# loop index is the programs' global i, and shootout-hash never ends.)
if [ ! -d "$corpus" ]; then
  echo "e2e: no corpus at $corpus: corpus programs skipped"
else
  for src in "$corpus"/*.js; do
    name=$(basename "$src" .js)
    out=$work/corpus/$name
    if [ ! -f "$corpus/$name.expected" ]; then
      fail "corpus $name: no $name.expected"
      continue
    fi
    compiled_prints "corpus $name" "$src" "$out" "$corpus/$name.expected" "$name.expected"
  done
fi

# ---- 3. programs of our own, compiled run against direct run -----------------
# differential NAME SOURCE: the compiled program prints what the source
# prints when run directly (on a big stack, since the source may recurse
# deeper than node's default stack allows; the compiled one must not need it).
differential() {
  name=$1 src=$2 out=$work/own/$1
  run_node --big-stack "$src" >"$out.direct" 2>"$out.direct.err"
  status=$?
  if [ "$status" -ne 0 ]; then
    fail "$name: the program itself fails under node: $(failure "$out.direct.err" $status)"
    return
  fi
  compiled_prints "$name" "$src" "$out" "$out.direct" "the direct run"
}

for src in "$here"/programs/*.js; do
  differential "$(basename "$src" .js)" "$src"
done

# Random programs (tests/e2e/random_program.js), one per seed.
for seed in ${E2E_SEEDS:-1 2 3 4}; do
  node "$here/random_program.js" "$seed" >"$work/own/random-$seed.src.js"
  differential "random-$seed" "$work/own/random-$seed.src.js"
done

# More random programs, only compiled, both ways.
same=0
for seed in ${E2E_COMPARE_SEEDS:-$(seq 5 40)}; do
  src=$work/own/compare-$seed.src.js
  node "$here/random_program.js" "$seed" >"$src"
  compile "$src" "$src.out"
  if same_as_staged "$src" "$src.out" $?; then same=$((same + 1)); else fail "random-$seed: the staged compile differs"; fi
done
pass "$same random programs compiled the same both ways"

# ---- 4. programs the compiler refuses ----------------------------------------
# name | what standard error must hold (fragments joined by *, in order) |
# the program (a printf format)
rejects='
with|with.js:1:15: cps-trans!: With statement not supported yet! With|with (o) x = 1;\n
for-in|for-in.js:2:26: cps-trans!: For-In statement not supported yet! For-In|var o = {a: 1};\nfor (var k in o) print(k);\n
try|try.js:1:48: cps-trans!: Forget node type: Try|try { x(); } catch (e) { y(); } finally { z(); }\n
try-catch|_var-decl-extract!: Type `Node*expected|try { x(); } catch (e) { y(); }\n
try-finally|_var-decl-extract!: Type `Node*expected|try { x(); } finally { y(); }\n
throw|throw.js:1:23: cps-trans!: Forget node type: Throw|function f() { throw 1; }\n
regexp|regexp.js:1:9: cps-trans!: Forget node type: RegExp|var r = /ab+c/g;\n
pragma|parse: An error occured in parsing process|x = \0 + 1;\n
arguments|cps-trans!: Arguments object not supported yet!|function f() { return arguments.length; }\nprint(f(1, 2));\n
arguments-nested|cps-trans!: Arguments object not supported yet!|function f() { return function () { return arguments[0]; }; }\n
call-target|cps-trans!: Invalid assignment target!*Call|function f() {}\nf() = 1;\n
call-target-op|cps-trans!: Invalid assignment target!*Call|var f;\nf() += 1;\n
source-_this|cps-trans!: Identifier reserved for the generated code!*_this|var _this = 1;\n
source-_v3|cps-trans!: Identifier reserved for the generated code!*_v3|function g(_v3) { return _v3; }\n
source-_v3_1|cps-trans!: Identifier reserved for the generated code!*_v3_1|_v3_1 = 2;\n
source-_v-large|cps-trans!: Identifier reserved for the generated code!*_v1111111111|_v1111111111;\n
source-_k2|cps-trans!: Identifier reserved for the generated code!*_k2|print(_k2);\n
source-_t1|cps-trans!: Identifier reserved for the generated code!*_t1|var _t1;\n
source-_c_g|cps-trans!: Identifier reserved for the generated code!*_c_g|_c_g++;\n
source-_res_or_tramp|cps-trans!: Identifier reserved for the generated code!*_res_or_tramp|print(_res_or_tramp);\n
source-__Tramp|cps-trans!: Identifier reserved for the generated code!*__Tramp|var x = new __Tramp(1, 2);\n
source-__FUNCALL|cps-trans!: Identifier reserved for the generated code!*__FUNCALL|__FUNCALL(print, 1);\n
source-__MAKEFUN|cps-trans!: Identifier reserved for the generated code!*__MAKEFUN|var __MAKEFUN = 3;\n
undefined-var|undefined-var.js:1:32: cps-trans!: Identifier reserved for the generated code! undefined|function f() { var undefined = 5; return; }\nprint(f());\n
undefined-param|undefined-param.js:1:20: cps-trans!: Identifier reserved for the generated code! undefined|function f(undefined) { return undefined; }\n
undefined-function|undefined-function.js:2:25: cps-trans!: Identifier reserved for the generated code! undefined|function f() {\n  function undefined() {}\n  return;\n}\n
undefined-named-fun|undefined-named-fun.js:1:40: cps-trans!: Identifier reserved for the generated code! undefined|var g = function undefined() { return; };\n
break-no-target|break-no-target.js:1:6: cps-trans!: Invalid break statement! #f|break;\n
break-in-function|break-in-function.js:1:36: cps-trans!: Invalid break statement! #f|while (true) { (function () { break; })(); }\n
break-label-on-block|break-label-on-block.js:1:13: cps-trans!: Invalid break statement! L|L: { break L; }\n
continue-no-target|continue-no-target.js:1:16: cps-trans!: Invalid continue statement! #f|if (x) continue;\n
continue-in-switch-only|continue-in-switch-only.js:1:30: cps-trans!: Invalid continue statement! #f|switch (x) { case 1: continue; }\n
return-at-top|return-at-top.js:1:9: cps-trans!: no return point #f|return 1;\n
return-at-top-in-loop|return-at-top-in-loop.js:1:19: cps-trans!: no return point #f|while (x) { return; }\n
late-with|late-with.js:4:15: cps-trans!: With statement not supported yet! With|print(1);\nprint(2);\nprint(3);\nwith (o) x = 1;\nprint(4);\nvar r = /a/;\nreturn 5;\n
late-regexp|late-regexp.js:5:9: cps-trans!: Forget node type: RegExp|print(1);\nprint(2);\nprint(3);\nprint(4);\nvar r = /a/;\nprint(5);\nwith (o) x = 1;\n
label-left-open|label-left-open.js:2:20: cps-trans!: Invalid break statement! L|L: x = 1;\nwhile (y) { break L; }\nprint(1);\nprint(2);\n
late-reserved|late-reserved.js:4:9: cps-trans!: Identifier reserved for the generated code! _k2|print(1);\nprint(2);\nprint(3);\nprint(_k2);\n
'
printf '%s' "$rejects" | while IFS='|' read -r name message program; do
  [ -n "$name" ] || continue
  # shellcheck disable=SC2059
  printf "$program" >"$work/rejects/$name.js"
  echo "$name|$message" >>"$work/rejects/table"
done
while IFS='|' read -r name message; do
  src=$work/rejects/$name.js
  dst=$work/rejects/$name.out
  "$build/tarnwick" -i "$src" -o "$dst" >"$dst.stdout" 2>"$dst.err"
  status=$?
  lines=$(wc -l <"$dst.err")
  why=
  if [ "$status" -ne 1 ]; then why="exit status $status, not 1"
  elif [ "$lines" -ne 1 ]; then why="$lines lines on standard error, not 1"
  elif ! holds "$dst.err" "$message"; then why="no \"$message\" in: $(first_line "$dst.err")"
  elif [ -e "$dst" ]; then why="the output file exists"
  elif [ -s "$dst.stdout" ]; then why="standard output is not empty"
  elif ! same_as_staged "$src" "$dst" 1; then why="the staged compile differs"
  fi
  if [ -z "$why" ]; then pass "refused: $name"; else fail "refused: $name: $why"; fi
done <"$work/rejects/table"

echo "e2e: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
