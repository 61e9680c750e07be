#!/bin/bash
# The static checks: the layout (.clang-format) of every source of ours, and
# clang-tidy (.clang-tidy) on the sources changed since main (or, on main,
# since the last full pass that .ci/tidy-base names), or on all of them with
# --all. Any finding fails the run.
#
#   scripts/lint.sh [--all] [--format-only | --tidy-only] [--jobs N]
#
# clang-tidy reads the compiler's command lines from the build folder
# ($ZUV_BUILD_DIR, default build/), and needs the forms and meta-object code
# the build generates: the build folder is configured and brought up to date
# first.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

all=0
format=1
tidy=1
jobs=$(nproc)
while [ $# -gt 0 ]; do
  case "$1" in
    --all) all=1 ;;
    --format-only) tidy=0 ;;
    --tidy-only) format=0 ;;
    --jobs) jobs="$2"; shift ;;
    *) echo "usage: $0 [--all] [--format-only | --tidy-only] [--jobs N]" >&2; exit 2 ;;
  esac
  shift
done

cd "$ROOT_DIR"
install_packages $LINT_PACKAGES

# Our C++ sources: everything tracked or new, not what a build generates.
our_sources() {
  git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' |
    while read -r f; do [ -f "$f" ] && echo "$f"; done
}

# The commit the changes are counted from: where this branch left main; on
# main itself (as CI checks it out) the last commit whose whole tree passed
# `lint.sh --all`, which .ci/tidy-base names. A base this clone lacks (a
# shallow checkout) counts everything as changed.
base_commit() {
  local ref base
  for ref in origin/main main; do
    if git rev-parse --verify --quiet "$ref^{commit}" >/dev/null; then
      base=$(git merge-base HEAD "$ref")
      [ "$base" != "$(git rev-parse HEAD)" ] && { echo "$base"; return; }
      break
    fi
  done
  base=$(cat .ci/tidy-base 2>/dev/null || true)
  if [ -n "$base" ] && git rev-parse --verify --quiet "$base^{commit}" >/dev/null; then
    echo "$base"
  else
    git hash-object -t tree /dev/null  # the empty tree: every file is new
  fi
}

# The translation units to analyse: a changed header brings in the source
# of the same name beside it.
tidy_units() {
  local files
  if [ $all -eq 1 ]; then
    files=$(our_sources)
  else
    files=$( { git diff --name-only --diff-filter=d "$(base_commit)" -- '*.cpp' '*.h'
               git ls-files --others --exclude-standard -- '*.cpp' '*.h'; } | sort -u)
  fi
  for f in $files; do
    [ -f "$f" ] || continue
    case "$f" in
      *.cpp) echo "$f" ;;
      *.h) if [ -f "${f%.h}.cpp" ]; then echo "${f%.h}.cpp"; fi ;;
    esac
  done | sort -u | only_compiled
}

# Only sources the build compiles have command lines (the fuzz targets are
# built only in the clang folder that scripts/fuzz.sh configures).
only_compiled() {
  python3 -c '
import json, os, sys
compiled = {os.path.realpath(e["file"]) for e in json.load(open(sys.argv[1]))}
for line in sys.stdin:
    if os.path.realpath(line.strip()) in compiled:
        print(line.strip())' "$BUILD_DIR/compile_commands.json"
}

status=0
if [ $format -eq 1 ]; then
  echo "clang-format: $(our_sources | wc -l) files"
  our_sources | xargs -r -P "$jobs" -n 20 clang-format --dry-run --Werror || status=1
fi

if [ $tidy -eq 1 ]; then
  cmake -S "$ROOT_DIR" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
  cmake --build "$BUILD_DIR" --parallel "$jobs" >/dev/null
  units=$(tidy_units)
  echo "clang-tidy: $(echo -n "$units" | grep -c . || true) files"
  if [ -n "$units" ]; then
    echo "$units" | xargs -r -P "$jobs" -n 1 clang-tidy -p "$BUILD_DIR" --quiet || status=1
  fi
fi
exit $status
