#!/usr/bin/env bash
# Fails when a piece of common's state is defined anywhere but libcommon:
# in the program, a test program, another library or a plugin. A second
# definition would give that module a window lock, busy-pointer count or
# message-box responder or file-owner lookup of its own.
#   common-state-once.sh <build folder>
set -uo pipefail
build=${1:?usage: common-state-once.sh <build folder>}

if ! command -v nm >/dev/null 2>&1; then
  echo "SKIP: nm (binutils) is not installed, so the definitions cannot be listed"
  exit 77
fi

# As nm -C names them.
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

declare -A where
for f in "${files[@]}"; do
  defined=$(nm -C --defined-only "$f" 2>/dev/null | sed -E 's/^[0-9a-fA-F]+ +[A-Za-z] +//')
  for s in "${state[@]}"; do
    if grep -Fxq -- "$s" <<<"$defined"; then
      where[$s]+=" ${f#"$build"/}"
    fi
  done
done

status=0
for s in "${state[@]}"; do
  found=${where[$s]:-}
  if [ "$found" != " lib/libcommon.so" ]; then
    echo "FAIL: $s is defined in:${found:- nothing}; it belongs in lib/libcommon.so alone"
    status=1
  else
    echo "ok: $s only in lib/libcommon.so"
  fi
done
echo "checked ${#files[@]} files"
exit $status
