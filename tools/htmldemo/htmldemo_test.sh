#!/usr/bin/env bash
# Shows the help pages in a window on a virtual X server, reads the window
# back into build/htmldemo.png and checks it for link-blue and text pixels.
# Exits 77 (skipped) when Xvfb is not installed. First: the pages name
# the keys of this platform (Ctrl, not the command key).
set -euo pipefail
demo=$1
build=$2
pages=$3
if grep -n -i "command-" "$pages"/*.html; then
  echo "the help pages name the command key: on this platform it is Ctrl"
  exit 1
fi
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "Xvfb is not installed: skipped"
  exit 77
fi
home=$(mktemp -d /tmp/htmldemoXXXXXX)
trap 'rm -rf "$home"' EXIT
export TAVREL_HOME="$home"
shot="$build/htmldemo.png"
rm -f "$shot"
# SDL's X11 back end loads and unloads libraries whose allocations the leak
# checker cannot name once they are gone.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  env -u SDL_VIDEODRIVER "$(dirname "$0")/../../scripts/xvfb-exec" -s "-screen 0 1280x1024x24" "$demo" --screenshot "$shot"
"$demo" --check "$shot"
