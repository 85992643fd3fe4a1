#!/usr/bin/env bash
# Round trip of js-pp against acorn over real libraries and tricky snippets
# (see roundtrip.mjs). Entry point of `make test`.
#   tests/roundtrip/run.sh [JS_PP]     default: $JS_PP, else build/js-pp
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)

js_pp=${1:-${JS_PP:-}}
if [ -z "$js_pp" ]; then
  js_pp=$repo/build/js-pp
  # Until js-pp is built by the top-level build, skip rather than fail.
  # A js-pp named explicitly must exist.
  if [ ! -e "$js_pp" ]; then
    echo "SKIP: build/js-pp missing"
    exit 0
  fi
fi

"$here/ensure-npm.sh" "$repo/tests"
exec node "$here/roundtrip.mjs" "$js_pp"
