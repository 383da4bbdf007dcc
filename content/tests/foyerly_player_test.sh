#!/usr/bin/env bash
# Runs a play file in foyerly_player twice, each time in a fresh home: drawn
# on the dummy driver, and shown in a window on a virtual X server (read
# back from the server). Every picture the play file takes must equal the
# committed one in the golden folder, and no other picture may appear.
# QV_GOLDEN_UPDATE=1 writes the pictures of the dummy run as the goldens.
# Exits 77 (skipped) for the window half when Xvfb is not installed.
# PREFS are more lines of the homes' "Lobby" settings (printf escapes), and
# the ARGS after them the program's own command line.
#   foyerly_player_test.sh PLAYER PLAYFILE GOLDENDIR WORKDIR [PREFS [ARGS...]]
set -euo pipefail
player=$1
play=$2
golden=$3
dir=$4
prefs=${5:-}
shift $(( $# < 5 ? $# : 5 ))
args=()
if [ $# -gt 0 ]; then
  args=(-- "$@")
fi
rm -rf "$dir"
mkdir -p "$dir/home-dummy" "$dir/home-x11" "$golden"
export SDL_AUDIODRIVER=dummy
# Both runs start quietly: the splash before the login would add seven
# seconds to each and takes no picture.
for h in "$dir/home-dummy" "$dir/home-x11"; do
  mkdir -p "$h/config/Tavrel"
  printf "[Lobby]\\nQuiet=1\\n$prefs" > "$h/config/Tavrel/foyerly_player.pref"
done

# Same names and same bytes in both folders.
same() {
  local want=$1 got=$2 what=$3
  local names_want names_got
  names_want=$(cd "$want" && ls *.png 2>/dev/null | sort || true)
  names_got=$(cd "$got" && ls *.png 2>/dev/null | sort || true)
  if [ "$names_want" != "$names_got" ]; then
    echo "$what: pictures [$names_got], expected [$names_want]"
    return 1
  fi
  for f in $names_want; do
    if ! cmp -s "$want/$f" "$got/$f"; then
      echo "$what: $got/$f differs from $want/$f"
      return 1
    fi
  done
}

TAVREL_HOME="$dir/home-dummy" SDL_VIDEODRIVER=dummy "$player" "$play" --shots "$dir/dummy" "${args[@]}" > "$dir/dummy.txt"
if [ "${QV_GOLDEN_UPDATE:-}" = "1" ]; then
  rm -f "$golden"/*.png
  cp "$dir/dummy"/*.png "$golden/"
fi
same "$golden" "$dir/dummy" "drawn on the dummy driver"
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "Xvfb is not installed: the window half is skipped"
  exit 77
fi
# SDL's X11 back end loads and unloads libraries whose allocations the leak
# checker cannot name once they are gone; the dummy run checks for leaks.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" TAVREL_HOME="$dir/home-x11" \
  env -u SDL_VIDEODRIVER "$(dirname "$0")/../../scripts/xvfb-exec" -s "-screen 0 1024x768x24" "$player" "$play" --shots "$dir/x11" "${args[@]}" > "$dir/x11.txt"
same "$golden" "$dir/x11" "read back from the X server"
echo "same pixels"
