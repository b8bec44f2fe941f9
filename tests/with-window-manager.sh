#!/usr/bin/env bash
# Runs a test program on a private X display under a real window manager: Xvfb with
# openbox, and xprop for the tests to read what the window manager set (scripts/install-deps
# installs them). Exits 77, a skipped test, with a line saying why, only when one of them
# is not installed; exits 1 when no display with its window manager could be had.
set -u
for tool in Xvfb openbox xprop flock; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed; scripts/install-deps installs it"
    exit 77
  fi
done
work=$(mktemp -d)
xvfb=0 wm=0
stop() {
  [ "$wm" -ne 0 ] && kill "$wm" 2>/dev/null
  [ "$xvfb" -ne 0 ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  xvfb=0 wm=0
}
trap 'stop; rm -rf "$work"' EXIT

# Two X servers starting at once can both pick one display number, and the window manager
# then meets the other server or none. Servers started here start one at a time, and each
# start is checked: this server still runs, and the window manager names itself on its
# root window; otherwise both are stopped and started again.
start() {
  : >"$work/display"
  exec 9>"${TMPDIR:-/tmp}/.tax-xvfb-start.lock"
  flock 9
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  flock -u 9
  exec 9>&-
  [ -s "$work/display" ] || return 1
  local n
  n=$(head -n1 "$work/display")
  kill -0 "$xvfb" 2>/dev/null || return 1
  export DISPLAY=":$n"
  HOME="$work" openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    kill -0 "$wm" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

for try in 1 2 3 4 5; do
  start && break
  stop
  if [ "$try" -eq 5 ]; then
    echo "No X display with its window manager could be started:"
    cat "$work/xvfb.log" "$work/openbox.log" 2>/dev/null
    exit 1
  fi
  sleep "0.$((RANDOM % 9 + 1))"
done
TAX_TEST_QPA=xcb "$@"
