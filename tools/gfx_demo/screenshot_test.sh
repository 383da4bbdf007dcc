#!/usr/bin/env bash
# Draws the demo's frame twice, on the dummy driver (--dump) and in a window
# on a virtual X server read back from the server (--screenshot), and
# compares the two PNG files: the same writer makes equal files of equal
# pixels. Exits 77 (skipped) when Xvfb is not installed.
set -euo pipefail
demo=$1
dir=$2
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "Xvfb is not installed: skipped"
  exit 77
fi
rm -rf "$dir"
mkdir -p "$dir/home"
export TAVREL_HOME="$dir/home"
SDL_VIDEODRIVER=dummy "$demo" --dump "$dir/dump.png"
# SDL's X11 back end loads and unloads libraries whose allocations the leak
# checker cannot name once they are gone; the dump above checks the
# framework's own drawing for leaks, so this run does not.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  env -u SDL_VIDEODRIVER "$(dirname "$0")/../../scripts/xvfb-exec" -s "-screen 0 1280x1024x24" "$demo" --screenshot "$dir/shot.png"
if ! cmp -s "$dir/dump.png" "$dir/shot.png"; then
  echo "the window read back from the X server differs from the drawn frame: $dir/dump.png $dir/shot.png"
  exit 1
fi
echo "same pixels"
