#!/usr/bin/env bash
# Every command-line program of the tree answers "--help" with its usage on
# stdout and status 0, and an option it does not take with its usage on
# stderr and status 2; then the rows that check what some of them do with
# their arguments. The programs the README lists as the tree's command-line
# programs are run from the build's bin folder too, so that the list and
# the programs cannot part.
#   commandLine_test.sh WORKDIR FONT.ttf README BINDIR NAME=PROGRAM...
# Window programs run without a usable video driver: asking for the usage
# must not open a window.
set -uo pipefail
dir=$1
font=$2
readme=$3
bindir=$4
shift 4
rm -rf "$dir"
mkdir -p "$dir/home"
export TAVREL_HOME="$dir/home"
export SDL_VIDEODRIVER=nosuchvideo SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

declare -A prog
for pair in "$@"; do
  prog[${pair%%=*}]=${pair#*=}
done

failures=0
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

listed=$(sed -n '/^Every command-line program of the tree/,/prints its usage/p' "$readme" |
         grep -o '`[A-Za-z_][A-Za-z0-9_]*`' | tr -d '`' | sort -u)
[ -n "$listed" ] || fail "the README lists no command-line programs"
for name in $listed; do
  if [ ! -x "$bindir/$name" ]; then
    fail "the README lists $name, which the build does not make"
  elif [ -z "${prog[$name]:-}" ]; then
    prog[$name]=$bindir/$name
  fi
done

# run NAME WANT_STATUS WANT_STREAM(out|err|-) TEXT ARGS...: the program must
# end with the status, and when a stream is named, that stream holds TEXT
# and the other one is empty.
run() {
  local name=$1 want=$2 stream=$3 text=$4
  shift 4
  timeout -s KILL 20 "${prog[$name]}" "$@" > "$dir/out" 2> "$dir/err"
  local got=$?
  local label="$name $*"
  if [ "$got" != "$want" ]; then
    fail "$label: status $got, expected $want"; head -5 "$dir/out" "$dir/err"
    return
  fi
  if [ "$stream" = out ]; then
    grep -q "$text" "$dir/out" || { fail "$label: stdout lacks \"$text\""; return; }
    [ -s "$dir/err" ] && { fail "$label: stderr not empty"; cat "$dir/err"; return; }
  elif [ "$stream" = err ]; then
    grep -q "$text" "$dir/err" || { fail "$label: stderr lacks \"$text\""; return; }
    [ -s "$dir/out" ] && { fail "$label: stdout not empty"; return; }
  fi
  echo "ok   $label"
}

for name in "${!prog[@]}"; do
  run "$name" 0 out "^usage: " --help
  run "$name" 2 err "^usage: " --no-such-option
done

# The output folders are made when missing.
run themegen 0 - "" "$dir/made/theme"
[ -f "$dir/made/theme/e000.png" ] || fail "themegen: no e000.png in the folder it was to make"
run fontstrip 0 - "" "$dir/made/fonts" "$font:12"
[ -f "$dir/made/fonts/fonts.manifest" ] || fail "fontstrip: no fonts.manifest in the folder it was to make"
# A version record takes a version and nothing else.
run qvrsrc 2 err "not a version" vers "$dir/rsrc/vers/1" notaversion
[ -e "$dir/rsrc/vers/1" ] && fail "qvrsrc: wrote a record for \"notaversion\""
for v in 2.1.3 1.05b7 7; do
  run qvrsrc 0 - "" vers "$dir/rsrc/vers/$v" "$v"
done
for v in 1.2.3.4 256.1 1.0x 1. ""; do
  run qvrsrc 2 err "not a version" vers "$dir/rsrc/vers/bad" "$v"
done

# Numbers are whole arguments in range; anything else is a usage error,
# refused before any work.
run mcfidelity 2 err "^usage: " 1001 --results 12x
run mcfidelity 2 err "^usage: " 1001 --steered 101
run mcfidelity 2 err "^usage: " 1001 --seed -1
run mcfidelity 2 err "^usage: " 99999999999
run mcfidelity 2 err "^usage: " 1001 1002
run mcc 2 err "^usage: " --jobs 0 -o "$dir/x.mcb" "$dir/x.mcs"
run mcbrun 2 err "^usage: " "$dir/x.mcb" --event 3:abc
run mcbrun 2 err "^usage: " "$dir/x.mcb" --advance -5
run mcbrun 2 err "^usage: " --machine 1001 --spins 1e3
run playertour 2 err "^usage: " --tables 3x
run playertour 2 err "^usage: " --tables 0
run playertour 2 err "^usage: " --machines "1001, 2001"
run playertour 2 err "^usage: " --machines 1001,,2001
# The table generators take file paths the build writes out in full: an
# argument written as an option is a mistake, never a file to read.
run classicgen 2 err "^usage: " "$dir/t.h" "$dir/t.cpp" --strict
[ -e "$dir/t.h" ] && fail "classicgen: wrote its tables for a command line it refused"

[ $failures -eq 0 ]
