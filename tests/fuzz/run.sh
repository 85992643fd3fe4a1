#!/bin/sh
# Builds the fuzz targets (clang, libFuzzer, ASan+UBSan) in their own build
# directory and runs each for a bounded time: fuzz_pp (parse and print)
# and fuzz_compile (the whole compile), half of the time each.
#   FUZZ_SECONDS  run time in seconds, both targets together (default 60)
#   FUZZ_BUILD    build directory (default build-fuzz at the top)
# New inputs go to $FUZZ_BUILD/corpus (fuzz_pp) and
# $FUZZ_BUILD/corpus-compile (fuzz_compile); the seeds in tests/fuzz/corpus
# (and, for the compile, the programs of tests/e2e/programs) are only
# read.  A failure leaves its input as $FUZZ_BUILD/TARGET-crash-* and makes
# the script fail.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${FUZZ_BUILD:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-60}

cmake -S "$root/tests/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build"
mkdir -p "$build/corpus" "$build/corpus-compile"
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

# fuzz TARGET SECONDS ROUND CORPUS SEEDS...: the tree arena is never freed
# (no leak check then), so a long run is cut into rounds of at most ROUND
# seconds, each a fresh process going on from the corpus so far.  A
# compile's tree is tens of times its input's, so its rounds are shorter.
fuzz() {
  target=$1 left=$2 most=$3 corpus=$4
  shift 4
  while [ "$left" -gt 0 ]; do
    round=$left
    [ "$round" -gt "$most" ] && round=$most
    "$build/$target" -max_total_time="$round" -max_len=4096 -timeout=30 -rss_limit_mb=3072 -detect_leaks=0 \
      -print_final_stats=1 -artifact_prefix="$build/$target-" "$corpus" "$@"
    left=$((left - round))
  done
}

compile_seconds=$((seconds / 2))
[ "$seconds" -gt 0 ] && [ "$compile_seconds" -eq 0 ] && compile_seconds=1
fuzz fuzz_pp $((seconds - seconds / 2)) 120 "$build/corpus" "$root/tests/fuzz/corpus"
fuzz fuzz_compile "$compile_seconds" 60 "$build/corpus-compile" "$root/tests/fuzz/corpus" "$root/tests/e2e/programs"
