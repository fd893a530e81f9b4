#!/usr/bin/env bash
# Every line changed since the commit named in scripts/format-base must be
# formatted as .clang-format says. Code nobody touched keeps its shape: the
# tree is brought into format as it is worked on, not by one huge change.
#   scripts/check-format.sh        print what is off, exit 1 when anything is
#   scripts/check-format.sh --fix  format the changed lines in place
# Compares the working tree (committed or not) with that commit.
set -euo pipefail
cd "$(dirname "$0")/.."

tool=$(command -v git-clang-format-14 || command -v git-clang-format || true)
binary=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$tool" ] || [ -z "$binary" ]; then
  echo "check-format: clang-format is not installed (scripts/setup.sh test installs it)" >&2
  exit 1
fi
base=$(tr -d '[:space:]' <scripts/format-base)
if ! git rev-parse -q --verify "$base^{commit}" >/dev/null; then
  # A shallow clone: the base is not there to compare with.
  echo "check-format: $base is not in this clone's history; nothing checked"
  exit 0
fi
paths=(src apps tests bench fuzz)
if [ "${1:-}" = --fix ]; then
  "$tool" --binary "$binary" --force "$base" -- "${paths[@]}"
  exit 0
fi
diff=$("$tool" --binary "$binary" --diff "$base" -- "${paths[@]}")
case "$diff" in
  "" | "no modified files to format" | "clang-format did not modify any files")
    echo "check-format: the lines changed since ${base:0:10} are formatted"
    ;;
  *)
    echo "$diff"
    echo "check-format: lines changed since ${base:0:10} are not formatted (scripts/check-format.sh --fix)" >&2
    exit 1
    ;;
esac
