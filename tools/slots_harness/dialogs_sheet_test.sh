#!/usr/bin/env bash
# Draws every slots client dialog on the dummy driver; each picture must
# equal the committed one in GOLDEN (QV_GOLDEN_UPDATE=1 writes them), and the
# same dialogs shown one after another in one window on a virtual X server
# and read back must give the same pixels. Exits 77 (skipped) for the window
# half when Xvfb is not installed.
set -euo pipefail
harness=$1
golden=$2
dir=$3
rm -rf "$dir"
mkdir -p "$dir/drawn" "$dir/window"
SDL_VIDEODRIVER=dummy "$harness" --dialogs "$dir/drawn"
test -f "$dir/drawn/contact.html"
status=0
for png in "$dir"/drawn/*.png; do
  name=$(basename "$png")
  if [ "${QV_GOLDEN_UPDATE:-}" = "1" ]; then
    cp "$png" "$golden/$name"
  elif ! cmp -s "$png" "$golden/$name"; then
    echo "$name differs from $golden/$name: see $png"
    status=1
  fi
done
[ "$status" = 0 ] || exit 1
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "Xvfb is not installed: the window half is skipped"
  exit 77
fi
# Every dialog in turn in one window under a virtual X server: what a
# closed dialog leaves must not show in the next one read back.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  env -u SDL_VIDEODRIVER "$(dirname "$0")/../../scripts/xvfb-exec" -s "-screen 0 1024x768x24" \
  "$harness" --dialogs "$dir/window" --window
for png in "$dir"/drawn/*.png; do
  name=$(basename "$png")
  if ! cmp -s "$png" "$dir/window/$name"; then
    echo "the window read back differs for $name: $png $dir/window/$name"
    status=1
  fi
done
[ "$status" = 0 ] && echo "same pixels"
exit $status
