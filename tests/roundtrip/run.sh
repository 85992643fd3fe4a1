#!/usr/bin/env bash
# Round trip of js-pp against acorn over real libraries and tricky snippets
# (see roundtrip.mjs). Entry point of `make test`.
#   tests/roundtrip/run.sh [JS_PP]     default: $JS_PP, else build/js-pp
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)

js_pp=${1:-${JS_PP:-$repo/build/js-pp}}
if [ ! -x "$js_pp" ]; then
  echo "roundtrip: no js-pp at $js_pp (run make build first)" >&2
  exit 1
fi

"$here/ensure-npm.sh" "$repo/tests"
exec node "$here/roundtrip.mjs" "$js_pp"
