#!/bin/sh
# Builds the parse-and-print fuzz target (clang, libFuzzer, ASan+UBSan) in
# its own build directory and runs it for a bounded time.
#   FUZZ_SECONDS  run time in seconds (default 60)
#   FUZZ_BUILD    build directory (default build-fuzz at the top)
# New inputs go to $FUZZ_BUILD/corpus; the seeds in tests/fuzz/corpus are
# only read.  A failure leaves its input as $FUZZ_BUILD/crash-* and makes
# the script fail.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${FUZZ_BUILD:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-60}

cmake -S "$root/tests/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build"
mkdir -p "$build/corpus"
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

# The tree arena is never freed (no leak check then), so a long run is cut into rounds of at
# most two minutes, each a fresh process going on from the corpus so far.
left=$seconds
while [ "$left" -gt 0 ]; do
  round=$left
  [ "$round" -gt 120 ] && round=120
  "$build/fuzz_pp" -max_total_time="$round" -max_len=4096 -timeout=30 -rss_limit_mb=3072 -detect_leaks=0 \
    -print_final_stats=1 -artifact_prefix="$build/" "$build/corpus" "$root/tests/fuzz/corpus"
  left=$((left - round))
done
