#!/usr/bin/env bash
# Every C++ source of the tree follows .clang-format; lists the files that do not.
# usage: format_check.sh ROOT [CLANG_FORMAT]
set -euo pipefail
root="$1"
tool="${2:-clang-format}"
cd "$root"
bad=0
while IFS= read -r -d '' f; do
  if ! "$tool" --dry-run --Werror "$f" >/dev/null 2>&1; then
    echo "not formatted: $f (run: $tool -i $f)"
    bad=$((bad + 1))
  fi
done < <(find engine platform state ads connectivity game app bench tests tools -type f \( -name '*.cpp' -o -name '*.h' \) \
           -not -path 'tests/fixtures/*' -print0 | sort -z)
if [ "$bad" -gt 0 ]; then
  echo "$bad file(s) differ from .clang-format"
  exit 1
fi
echo "every source follows .clang-format"
