#!/usr/bin/env bash
# Benchmark of js-pp against esbuild and oxc; run by hand, not by make test.
#   bench/run.sh [JS_PP]      default: $JS_PP, else build/js-pp
#   RUNS=3 SIZES=1,5,20 bench/run.sh
#   MODE=compile bench/run.sh   build/tarnwick beside esbuild, with the targets
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
"$repo/tests/roundtrip/ensure-npm.sh" "$repo/tests"     # the input libraries
"$repo/tests/roundtrip/ensure-npm.sh" "$here"           # esbuild, oxc-minify
exec node "$here/bench.mjs" "$@"
