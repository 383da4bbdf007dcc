#!/usr/bin/env bash
# Runs the gallery's script in one theme (std, img or comp; the fourth
# argument) twice: drawn on the dummy driver (--dump), which must equal the
# committed picture golden/gallery_THEME.png, and shown in a
# window on a virtual X server read back from the server (--screenshot),
# which must give the same pixels. QV_GOLDEN_UPDATE=1 writes the picture.
# Exits 77 (skipped) for the window half when Xvfb is not installed.
set -euo pipefail
demo=$1
src=$2
dir=$3
theme=${4:-std}
golden="$src/golden/gallery_$theme.png"
rm -rf "$dir"
mkdir -p "$dir/home"
export TAVREL_HOME="$dir/home"
SDL_VIDEODRIVER=dummy "$demo" --theme "$theme" --script "$src/demo.txt" --dump "$dir/dump.png" > "$dir/events.txt"
if [ "${QV_GOLDEN_UPDATE:-}" = "1" ]; then
  cp "$dir/dump.png" "$golden"
elif ! cmp -s "$dir/dump.png" "$golden"; then
  echo "the drawn gallery differs from $golden: see $dir/dump.png"
  exit 1
fi
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "Xvfb is not installed: the window half is skipped"
  exit 77
fi
# SDL's X11 back end loads and unloads libraries whose allocations the leak
# checker cannot name once they are gone; the dump above checks for leaks.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  env -u SDL_VIDEODRIVER "$(dirname "$0")/../../scripts/xvfb-exec" -s "-screen 0 1024x768x24" "$demo" --theme "$theme" --script "$src/demo.txt" \
  --screenshot "$dir/shot.png" > "$dir/events-x11.txt"
if ! cmp -s "$dir/dump.png" "$dir/shot.png"; then
  echo "the window read back from the X server differs from the drawn gallery: $dir/dump.png $dir/shot.png"
  exit 1
fi
echo "same pixels"
