#!/usr/bin/env bash
# scripts/run on a desk whose build folder is configured: it builds the program and the
# demo maker alone, and says so. cmake is a stand-in that notes its arguments; the data
# source is registered already, so no demo is made.
# Usage: run-builds.sh <source tree>
set -euo pipefail
top=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/build"
touch "$work/build/CMakeCache.txt"
cat >"$work/bin/cmake" <<STANDIN
#!/bin/sh
echo "\$*" >>"$work/cmake.calls"
STANDIN
chmod +x "$work/bin/cmake"
printf '[BrelMerovin2022-2]\nDriver=SQLite3\nDatabase=%s/demo.db\n' "$work" >"$work/odbc.ini"

PATH="$work/bin:$PATH" ODBCINI="$work/odbc.ini" BUILD_DIR="$work/build" CI= TAX_ASAN= \
  "$top/scripts/run" >"$work/out" 2>"$work/err" || { cat "$work/out" "$work/err"; exit 1; }

builds=$(grep -- '--build' "$work/cmake.calls" || true)
want="--build $work/build --parallel $(nproc) --target taxcollector makedemodb"
if [ "$builds" != "$want" ]; then
  echo "scripts/run built: ${builds:-nothing}"
  echo "not: $want"
  exit 1
fi
grep -qxF "Building taxcollector makedemodb in $work/build." "$work/err" || {
  echo "scripts/run did not say what it builds:"
  cat "$work/err"
  exit 1
}
echo "scripts/run builds the program and the demo maker alone, and says so."
