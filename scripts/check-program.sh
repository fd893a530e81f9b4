#!/usr/bin/env bash
# Checks the command-line conventions every vux program keeps:
#   --help: help on standard output beginning "usage: NAME", nothing on
#           standard error, exit 0 (and never a window: it must return);
#   --version: "NAME VERSION", exit 0;
#   an unknown option: a message on standard error only, exit 64.
# Usage: scripts/check-program.sh VERSION PROGRAM [COMMAND]
set -u
version=$1 program=$2 command=${3:-}
name=$(basename "$program")
words=("$program")
[ -n "$command" ] && words+=("$command")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "$name${command:+ $command}: $*" >&2; failed=1; }

timeout 30 "${words[@]}" --help >"$tmp/out" 2>"$tmp/err"
rc=$?
[ $rc -eq 0 ] || fail "--help ended with $rc"
head -n1 "$tmp/out" | grep -q "^usage: $name${command:+ $command}" || fail "--help does not begin with usage: $(head -n1 "$tmp/out")"
[ -s "$tmp/err" ] && fail "--help wrote to standard error: $(cat "$tmp/err")"

timeout 30 "${words[@]}" --version >"$tmp/out" 2>"$tmp/err"
rc=$?
[ $rc -eq 0 ] || fail "--version ended with $rc"
[ "$(cat "$tmp/out")" = "$name $version" ] || fail "--version printed '$(cat "$tmp/out")'"

timeout 30 "${words[@]}" --no-such-option >"$tmp/out" 2>"$tmp/err"
rc=$?
[ $rc -eq 64 ] || fail "an unknown option ended with $rc, not 64"
[ -s "$tmp/out" ] && fail "an unknown option wrote to standard output"
grep -q "unknown option --no-such-option" "$tmp/err" || fail "an unknown option is not named: $(cat "$tmp/err")"

[ $failed -eq 0 ] && echo "$name${command:+ $command}: conventions kept"
exit $failed
