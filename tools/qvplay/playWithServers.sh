#!/usr/bin/env bash
# Plays a file in foyerly_player against the lobby and slots servers: a
# temporary home whose game list is content/tests/addon3play.txt, the server
# host (Hallmoot3 and Spindrel) on a free loopback port named in the
# client's "config.txt", the play, then the host stopped and the home
# removed. The player's exit status is this script's.
#   playWithServers.sh BINDIR PLAYFILE SHOTSDIR [dummy|x11|auto]
# dummy draws on SDL's dummy driver, x11 runs under a private virtual X server, auto (the
# default) uses the display there is, else such a server. KEEP_HOME=1 keeps the
# home (its logs) and prints where it is. QUIET_START=1 starts the player
# without its splash (the tests: it adds seven seconds and no picture);
# PLAY_PREFS adds lines to the player's "Lobby" settings (printf escapes).
set -euo pipefail
bin=$1
play=$2
shots=$3
mode=${4:-auto}
top=$(cd "$(dirname "$0")/../.." && pwd)
home=$(mktemp -d)
host=
cleanup() {
  if [ -n "$host" ]; then
    kill -TERM "$host" 2>/dev/null || true
    wait "$host" 2>/dev/null || true
  fi
  if [ -n "${KEEP_HOME:-}" ]; then
    echo "home $home"
  else
    rm -rf "$home"
  fi
}
trap cleanup EXIT INT TERM
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
prefs="$home/config/Tavrel"
mkdir -p "$prefs/Lobby" "$home/data/Tavrel" "$shots"
"$top/scripts/hostprofile" "$prefs" "$port"
cp "$top/content/tests/addon3play.txt" "$prefs/Lobby/addon3play.txt"
printf '[Server]\nnameServerURL=127.0.0.1\nnameServerPort=%s\n' "$port" > "$prefs/config.txt"
if [ "${QUIET_START:-}" = "1" ] || [ -n "${PLAY_PREFS:-}" ]; then
  printf '[Lobby]\n' > "$prefs/foyerly_player.pref"
  [ "${QUIET_START:-}" != "1" ] || printf 'Quiet=1\n' >> "$prefs/foyerly_player.pref"
  printf "${PLAY_PREFS:-}" >> "$prefs/foyerly_player.pref"
fi
TAVREL_HOME=$home "$bin/serverhost" --port "$port" Hallmoot3 Spindrel > "$home/host.txt" 2>&1 &
host=$!
if ! "$top/scripts/wait-port" "$port" "$host"; then
  cat "$home/host.txt"
  exit 1
fi
if [ "$mode" = "auto" ]; then
  mode=x11
  [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || mode=display
fi
export SDL_AUDIODRIVER=dummy
status=0
case "$mode" in
  dummy) TAVREL_HOME=$home SDL_VIDEODRIVER=dummy "$bin/foyerly_player" "$play" --shots "$shots" || status=$? ;;
  display) TAVREL_HOME=$home "$bin/foyerly_player" "$play" --shots "$shots" || status=$? ;;
  x11)
    # SDL's X11 back end loads and unloads libraries whose allocations the
    # leak checker cannot name once they are gone.
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" TAVREL_HOME=$home \
      env -u SDL_VIDEODRIVER "$top/scripts/xvfb-exec" -s "-screen 0 1024x768x24" "$bin/foyerly_player" "$play" --shots "$shots" \
      || status=$?
    ;;
esac
if [ "$status" -ne 0 ]; then
  echo "the play ended with status $status; the host printed:"
  cat "$home/host.txt"
fi
exit "$status"
