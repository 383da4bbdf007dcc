#!/usr/bin/env bash
# Every way of ending a window program ends it through the one quit request,
# and a program that cannot open its window says so and fails:
#   quit_test.sh GFX_DEMO DIALOGDEMO HTMLDEMO WORKDIR
# Each row: program, video driver ("-": none named, and no display), what
# is done to it, the status it must
# end with, and for a failure the text its stderr must hold, then the
# program's arguments. A program that has not ended by the tests' wait
# deadline (scripts/test-wait) is killed and the row fails.
set -uo pipefail
gfx=$1
dialog=$2
html=$3
dir=$4
rm -rf "$dir"
mkdir -p "$dir/home"
export TAVREL_HOME="$dir/home"
export SDL_AUDIODRIVER=dummy
# SDL's video back ends load and unload libraries whose allocations the leak
# checker cannot name once they are gone.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
limit=$("$(dirname "$0")/../../scripts/test-wait")

printf 'key ctrl+Q\nwait 5000\n' > "$dir/ctrl-q.txt"
printf 'close\nwait 5000\n' > "$dir/close.txt"
# The menu button, then the menu's last item, "Quit" (in the standard theme).
printf 'click 280 247\nclick 270 368\nwait 5000\n' > "$dir/menu-quit.txt"

# True once the process catches SIGTERM (its handler is in place).
catches_term() {
  local mask
  mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$1/status" 2>/dev/null) || return 1
  [ -n "$mask" ] && (( (16#$mask >> 14) & 1 ))
}

failures=0
row() {
  local name=$1 prog=$2 driver=$3 action=$4 want=$5 text=${6:-}
  shift 6
  local out="$dir/$name.err"
  local launch=(env SDL_VIDEODRIVER="$driver")
  [ "$driver" = "-" ] && launch=(env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY)
  "${launch[@]}" "$prog" "$@" > /dev/null 2> "$out" &
  local pid=$!
  case $action in
    TERM|INT)
      local until=$((SECONDS + limit))
      while [ "$SECONDS" -lt "$until" ]; do
        catches_term "$pid" && break
        sleep 0.05
      done
      sleep 0.5   # into the main loop
      kill -s "$action" "$pid" 2>/dev/null
      ;;
  esac
  local deadline=$((SECONDS + limit))
  while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.05
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL $name: still running $limit s after $action"
    kill -s KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    failures=$((failures + 1))
    return
  fi
  wait "$pid"
  local got=$?
  if [ "$got" != "$want" ]; then
    echo "FAIL $name: status $got, expected $want"; cat "$out"
    failures=$((failures + 1))
  elif [ -n "$text" ] && ! grep -q "$text" "$out"; then
    echo "FAIL $name: stderr lacks \"$text\":"; cat "$out"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

#   name                 program  driver    action  status  stderr
row gfx-sigterm          "$gfx"    dummy     TERM    0 ""
row gfx-sigint           "$gfx"    dummy     INT     0 ""
row dialog-sigterm       "$dialog" dummy     TERM    0 ""
row dialog-sigint        "$dialog" dummy     INT     0 ""
row html-sigterm         "$html"   dummy     TERM    0 ""
row html-sigint          "$html"   dummy     INT     0 ""
row dialog-ctrl-q        "$dialog" dummy     none    0 "" --script "$dir/ctrl-q.txt"
row dialog-close-box     "$dialog" dummy     none    0 "" --script "$dir/close.txt"
row dialog-menu-quit     "$dialog" dummy     none    0 "" --theme std --script "$dir/menu-quit.txt"
row gfx-no-video         "$gfx"    nosuchvideo none  1 "cannot open the window"
row dialog-no-video      "$dialog" nosuchvideo none  1 "cannot open the window"
# A relative archive path names the file from the working folder.
bin=$(dirname "$html")
top=$(dirname "$(dirname "$bin")")
rel=${bin#"$top"/}/htmlhelp.sui
row html-relative-path   env       dummy     TERM    0 "" -C "$top" "$html" "$rel" 2
row html-no-video        "$html"   nosuchvideo none  1 "cannot open the window"
row gfx-no-display       "$gfx"    -         none    1 "cannot open the window"
row dialog-no-display    "$dialog" -         none    1 "cannot open the window"
row html-no-display      "$html"   -         none    1 "cannot open the window"

[ $failures -eq 0 ]
