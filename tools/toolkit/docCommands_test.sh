#!/usr/bin/env bash
# Runs every command of the README and of docs/ that is written in a code
# block opened with "```sh runnable" (one command a line; a line ending in
# "\" goes on on the next; "#" lines are comments), as a reader would type
# it at the top of the tree, and fails on any that does not end with
# status 0 within the time allowed. The commands name the build folder as
# "build/": they run in a scratch folder where "build" is this build and
# every other top-level entry is the source tree's, so that the sanitizer
# build runs its own programs and what a command writes stays in scratch.
#   docCommands_test.sh SOURCE_DIR BUILD_DIR WORK_DIR [SECONDS]
set -uo pipefail
src=$1
build=$2
work=$3
seconds=${4:-120}

rm -rf "$work"
mkdir -p "$work/top" "$work/home"
for entry in "$src"/* "$src"/.[!.]*; do
  name=$(basename "$entry")
  [ -e "$entry" ] || continue
  [ "$name" = build ] && continue
  ln -s "$entry" "$work/top/$name"
done
ln -s "$build" "$work/top/build"
export TAVREL_HOME="$work/home"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# The commands: "FILE:LINE<TAB>COMMAND" a line.
commands=$(awk '
  FNR == 1 { inside = 0; pending = "" }
  /^```sh runnable[ \t]*$/ { inside = 1; next }
  /^```/ { inside = 0; next }
  inside {
    line = $0
    if (pending == "" && (line ~ /^[ \t]*$/ || line ~ /^[ \t]*#/)) next
    if (pending == "") at = FILENAME ":" FNR
    if (line ~ /\\$/) { pending = pending substr(line, 1, length(line) - 1) " "; next }
    print at "\t" pending line
    pending = ""
  }' "$src/README.md" "$src"/docs/*.md)

failures=0
count=0
while IFS=$'\t' read -r at command; do
  [ -n "$command" ] || continue
  count=$((count + 1))
  where=${at#"$src/"}
  (cd "$work/top" && timeout -s KILL "$seconds" bash -c "$command") > "$work/out" 2>&1 < /dev/null
  status=$?
  if [ $status -ne 0 ]; then
    echo "FAIL $where: $command (status $status)"
    tail -n 15 "$work/out"
    failures=$((failures + 1))
  else
    echo "ok   $where: $command"
  fi
done <<< "$commands"

if [ $count -eq 0 ]; then
  echo "FAIL no runnable commands in the README or docs/"
  exit 1
fi
echo "$count commands, $failures failed"
[ $failures -eq 0 ]
