#!/usr/bin/env bash
# A new user's first steps, in a fresh copy of the checkout (its files without any build tree):
# ./run --export json prints the export alone on the first build and on a built tree, and a
# build that fails says why on standard error; the command blocks of the README's Installing,
# Running it and Benchmarks sections run in order, each block in a shell of its own that starts
# in the copy, each line as written, and each must end with status 0 within its bound. Not quite
# as written (line-checks.sh): sudo installs into a folder of the test's (DESTDIR), and apt only
# simulates the installation. A line whose comment begins with "a window" opens the window: it
# must still be up after a few seconds, and is then closed.
# usage: readme-test.sh CHECKOUT WORK_DIR
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
# The README's benchmark enlarges the kernel's huge-page pool while it runs.
[ "$(id -u)" -eq 0 ] || { echo "SKIP: the README's fio benchmark needs root for its huge pages"; exit 77; }
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$1" && pwd)
git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
  { echo "SKIP: $source is no git checkout, so there is no telling its files from a build's"; exit 77; }
mkdir -p "$2"
# In the build tree, not /tmp: the quick example writes 1 GB with direct I/O.
work=$(mktemp -d "$(cd "$2" && pwd)/readme-XXXXXX")
trap 'rm -rf "$work"' EXIT

copy=$work/checkout
mkdir "$copy"
git -C "$source" ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do if [ -e "$source/$f" ]; then printf '%s\0' "$f"; fi; done |
  tar -C "$source" --null -T - -cf - | tar -C "$copy" -xf -

export HOME=$work/home TMPDIR=$work/tmp XDG_RUNTIME_DIR=$work/runtime LC_ALL=C.UTF-8
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share
# No printer: /p writes a PDF beside the document.
export CUPS_SERVER=$work/no-cups
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM LANG LC_MESSAGES \
  QUORVEX_BUILD_DIR QUORVEX_DRIVES QUORVEX_RESULTS_DB QUORVEX_ADAPTERS
mkdir -p "$HOME" "$TMPDIR"
mkdir -m 700 "$XDG_RUNTIME_DIR"
root=$work/root
cd "$copy"

# $1: which tree. Standard output must be the export and nothing else.
export_parses() {
  local status=0
  ./run --export json examples/quick.bmk >"$work/out.json" 2>"$work/err" || status=$?
  [ "$status" -eq 0 ] || fail "$1: ./run --export json exited with $status: $(tail -n 20 "$work/err")"
  python3 -m json.tool "$work/out.json" >/dev/null 2>"$work/json.err" ||
    fail "$1: ./run --export json printed no JSON ($(cat "$work/json.err")): $(head -c 400 "$work/out.json")"
}
export_parses "the first build"
grep -q "Linking CXX executable app/quorvex" "$work/err" ||
  fail "the first build showed nothing on standard error: $(tail -n 5 "$work/err")"

# Each line runs in the block's shell, so that its variables and folder carry on to the next.
commands() { awk -v want="$1" '/^## /{s=substr($0,4)} s==want && /^    /{print substr($0,5)}' README.md; }
run_section() {
  local name=$1 line
  local -a lines
  mapfile -t lines < <(commands "$name")
  [ ${#lines[@]} -gt 0 ] || fail "README.md has no commands under '## $name'"
  {
    printf 'root=%q\n. %q\n' "$root" "$here/line-checks.sh"
    for line in "${lines[@]}"; do
      if [[ $line =~ \#\ a\ window ]]; then
        printf '(export QT_QPA_PLATFORM=offscreen\n%s\n) &\nwindow %q\n' "$line" "$line"
      else
        printf 'start=$SECONDS\n%s\nended $? $start %q\n' "$line" "$line"
      fi
    done
    printf 'pwd >%q\n' "$work/last-folder"
  } >"$work/section.sh"
  echo "== $name: ${#lines[@]} commands"
  (cd "$copy" && bash "$work/section.sh") >"$work/section.log" 2>&1 </dev/null ||
    fail "$name: $(tail -n 40 "$work/section.log")"
}

run_section "Installing"
"$root/usr/local/bin/quorvex" --version >/dev/null || fail "the installed program does not start"

run_section "Running it"
scratch=$(cat "$work/last-folder")
[ -s "$scratch/quick.pdf" ] || fail "/p quick.bmk left no quick.pdf in $scratch"
build/release/app/quorvex --export json "$scratch/quick.bmk" >"$work/quick.json"
python3 - "$work/quick.json" <<'EOF' || fail "the script did not save the rates of quick.bmk"
import json, sys
document = json.load(open(sys.argv[1]))["documents"][0]
results = document["results"]
assert document["settings"]["direct"], document["settings"]
assert [r["bs"] for r in results] == [65536, 131072], results
assert all(r["write"]["bw_bytes"] > 0 and r["read"]["bw_bytes"] > 0 for r in results), results
EOF

run_section "Benchmarks"

export_parses "a built tree"
# A build that fails shows its errors, and the program is not started.
echo "this is no C++" >>app/main.cpp
status=0
./run --version >"$work/out" 2>"$work/err" || status=$?
[ "$status" -ne 0 ] && [ ! -s "$work/out" ] && grep -q "main.cpp.*error" "$work/err" ||
  fail "a failed build (status $status, stdout '$(cat "$work/out")'): $(tail -n 5 "$work/err")"
echo "the README's examples ran in order; ./run printed the export alone, first build and built"
