#!/usr/bin/env bash
# A run of the suite leaves the checkout as it found it: what `git status`
# shows (untracked files included), with the bytes of each file it names, is
# noted before the first test and compared after the last one.
#
#   checkout-unchanged.sh record|compare <sources> <build folder> <note>
#
# Where there is no git or no checkout, the note says so and the comparison
# is skipped (status 77). A build folder inside the checkout that git does
# not ignore is left out.
set -euo pipefail
mode=$1 src=$2 build=$3 note=$4

# One line for each entry `git status` shows: its two status letters, what is
# there now (the bytes' digest, a link's target) and its path.
state() {
  local exclude=()
  case "$(realpath "$build")/" in
    "$(realpath "$src")"/*) exclude=(":(exclude)$(realpath --relative-to="$src" "$build")") ;;
  esac
  git -C "$src" --no-optional-locks status --porcelain=v1 -z --untracked-files=all -- . "${exclude[@]}" |
    while IFS= read -r -d '' entry; do
      local code=${entry:0:2} path=${entry:3} file what
      # A rename or a copy in the index names where it came from next.
      case $code in R* | C*) IFS= read -r -d '' _ ;; esac
      file=$src/$path
      if [ -L "$file" ]; then
        what="link:$(readlink "$file")"
      elif [ -f "$file" ]; then
        what=$(sha256sum <"$file" | cut -d' ' -f1)
      elif [ -e "$file" ]; then
        what=folder
      else
        what=gone
      fi
      printf '%s %s %s\n' "$code" "$what" "$path"
    done
}

case $mode in
record)
  mkdir -p "$(dirname "$note")"
  if ! command -v git >/dev/null; then
    echo "unavailable: git is not installed" >"$note"
  elif ! git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "unavailable: $src is not a git checkout" >"$note"
  else
    state >"$note.new"
    mv "$note.new" "$note"
  fi
  ;;
compare)
  if [ ! -f "$note" ]; then
    echo "no note of the checkout from before the suite ($note)"
    exit 77
  fi
  if grep -q '^unavailable: ' "$note"; then
    sed 's/^unavailable: //' "$note"
    exit 77
  fi
  now=$(state)
  if [ "$now" != "$(cat "$note")" ]; then
    echo "The checkout $src changed while the suite ran (an edit of your own meanwhile shows here too)."
    echo "Before (-) and after (+), as git status shows it, with each file's digest:"
    diff <(cat "$note") <(printf '%s\n' "$now") | grep '^[<>]' | sed 's/^</-/; s/^>/+/' || true
    exit 1
  fi
  echo "The checkout is as the suite found it."
  ;;
*)
  echo "usage: $0 record|compare <sources> <build folder> <note>" >&2
  exit 2
  ;;
esac
