#!/usr/bin/env bash
# Fails when a piece of common's state is defined anywhere but libcommon:
# in the program, a test program, another library or a plugin. A second
# definition would give that module a window lock, busy-pointer count or
# message-box responder or file-owner lookup of its own.
#   common-state-once.sh <build folder>
set -uo pipefail
build=${1:?usage: common-state-once.sh <build folder>}

for tool in nm c++filt; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool (binutils) is not installed, so the definitions cannot be listed"
    exit 77
  fi
done

# As c++filt names them.
state=(
  "clsLockWindow::s_depth"
  "clsLockWindow::s_locked"
  "(anonymous namespace)::s_workInHand"
  "(anonymous namespace)::Responder()::responder"
  "TreeImages::Icon(int)::cache"
  "(anonymous namespace)::Lookup()::lookup"
)

shopt -s nullglob
files=()
for f in "$build"/bin/* "$build"/lib/* "$build"/plugins/* "$build"/testplugins/*; do
  [ -f "$f" ] && [ ! -L "$f" ] || continue
  [ "$(od -An -c -N4 "$f" | tr -d ' ')" = '177ELF' ] && files+=("$f")
done
if [ ! -f "$build/lib/libcommon.so" ]; then
  echo "FAIL: $build/lib/libcommon.so has not been built"
  exit 1
fi

# One nm over every file, in the order the files hold their symbols. Only
# the symbols whose mangled name holds the last part of a name above are
# demangled: the test programs define hundreds of thousands of symbols, and
# demangling them all and matching each line in the shell is what once took
# minutes on a busy machine. What is left is "<file><tab><demangled name>".
fragments=()
for s in "${state[@]}"; do
  fragments+=(-e "${s##*::}")
done
found=$(nm -A -p --defined-only "${files[@]}" 2>/dev/null |
  grep -F "${fragments[@]}" |
  sed -E 's/^(.*): *[0-9a-fA-F]* +[A-Za-z] +/\1\t/' |
  c++filt)

status=0
for s in "${state[@]}"; do
  where=$(awk -F '\t' -v name="$s" -v build="$build/" '
      $2 == name && !seen[$1]++ {
        file = index($1, build) == 1 ? substr($1, length(build) + 1) : $1
        printf "%s%s", (n++ ? " " : ""), file
      }' <<<"$found")
  if [ "$where" != "lib/libcommon.so" ]; then
    echo "FAIL: $s is defined in: ${where:-nothing}; it belongs in lib/libcommon.so alone"
    status=1
  else
    echo "ok: $s only in lib/libcommon.so"
  fi
done
echo "checked ${#files[@]} files"
exit $status
