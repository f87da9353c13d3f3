#!/usr/bin/env bash
# A private wine session for one build tree's Windows tests: a virtual display that the X
# server itself picks from the free ones (-displayfd), and one persistent wineserver for
# the tree's own prefix, its desktop on that display. ctest starts it before the Windows
# tests and stops it after them (a test fixture), so a hand-run `ctest --preset windows`
# runs the window tests too and nothing is shared with other wine or X users.
#
#   wine-session.sh start DIR   start (or restart) the session kept in DIR
#   wine-session.sh stop DIR    stop it: this prefix's wineserver and this display only
#
# The prefix is $WINEPREFIX when set, else DIR/prefix; the display number is in
# DIR/display while the session runs.
set -euo pipefail

trap 'echo "wine-session: failed at line $LINENO" >&2' ERR
usage() { echo "usage: $0 start|stop DIR" >&2; exit 1; }
(($# == 2)) || usage
action=$1
dir=$2
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
export WINEPREFIX="${WINEPREFIX:-$dir/prefix}"
export WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="

# True when the pid file names a running Xvfb (not a process that reused the number).
our_xvfb() {
  local pid
  pid=$(cat "$dir/xvfb.pid" 2>/dev/null) || return 1
  [[ -n "$pid" ]] && tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q '^Xvfb '
}

stop() {
  # -k only asks the server to end; -w waits until it has, so a new one can start.
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  if our_xvfb; then
    kill "$(cat "$dir/xvfb.pid")" 2>/dev/null || true
  fi
  rm -f "$dir/xvfb.pid" "$dir/display" "$dir/displayfd"
}

case "$action" in
  stop)
    stop
    ;;
  start)
    stop
    command -v Xvfb >/dev/null || { echo "wine-session: Xvfb is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
    mkdir -p "$WINEPREFIX"
    : >"$dir/displayfd"
    # Detached from the caller's output: ctest waits for every holder of its pipes.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/displayfd" </dev/null >"$dir/xvfb.log" 2>&1 &
    echo $! >"$dir/xvfb.pid"
    for _ in $(seq 100); do
      [[ -s "$dir/displayfd" ]] && break
      our_xvfb || break
      sleep 0.1
    done
    number=$(tr -dc '0-9' <"$dir/displayfd")
    if [[ -z "$number" ]]; then
      echo "wine-session: Xvfb did not start:" >&2
      cat "$dir/xvfb.log" >&2
      stop
      exit 1
    fi
    export DISPLAY=":$number"
    # The first wine process of a server starts its desktop on its own display: this one.
    if ! wineserver -p </dev/null >"$dir/wineserver.log" 2>&1; then
      echo "wine-session: the wineserver did not start:" >&2
      cat "$dir/wineserver.log" >&2
      stop
      exit 1
    fi
    "$(dirname "$0")/wine-run.sh" wineboot -i >"$dir/wineboot.log" 2>&1 || { cat "$dir/wineboot.log" >&2; stop; exit 1; }
    echo "$DISPLAY" >"$dir/display"
    echo "wine session: display $DISPLAY, prefix $WINEPREFIX"
    ;;
  *)
    usage
    ;;
esac
