#!/usr/bin/env bash
# ensure-npm.sh DIR: installs DIR's npm packages exactly as DIR/package-lock.json
# pins them (npm ci) when DIR/node_modules is missing or was installed from
# another lock file. A stamp in node_modules records the lock file installed.
set -euo pipefail
dir=$1
stamp=$dir/node_modules/.installed-from-lock.sha256
want=$(sha256sum "$dir/package-lock.json" | cut -d' ' -f1)
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
  exit 0
fi
echo "npm ci in $dir" >&2
(cd "$dir" && npm ci --no-audit --no-fund --loglevel=error) >&2
echo "$want" > "$stamp"
