#!/usr/bin/env bash
# Crash test of the table engine: an import-heavy writer (vuxdb import-csv of
# ROWS rows into an indexed table, again and again) is killed with SIGKILL at
# a random moment, ROUNDS times. After each kill:
#   - the independent Perl xBase reader reads every record: each is whole
#     (no code without its name), and there are at least as many as the
#     imports that finished before reported;
#   - `vuxdb check` either passes, or says the index may not match its table,
#     in which case `vuxdb reindex` rebuilds it and check passes. An index that
#     check finds wrong while it was trusted is a failure.
# Usage: scripts/crash_test.sh VUXDB ROUNDS ROWS [WORKDIR]
#   full size:  scripts/crash_test.sh build-test/apps/vuxdb/vuxdb 1000 20000
#   CI:         scripts/crash_test.sh build-test/apps/vuxdb/vuxdb 5 2000
set -uo pipefail
vuxdb=${1:?vuxdb binary}; rounds=${2:-5}; rows=${3:-2000}
work=${4:-$(mktemp -d /tmp/vux_crash_XXXXXX)}
mkdir -p "$work"
table="$work/art"
printf 'CODE C 12\nNAME C 30\nPRICE N 10 2\nTAG CODE CODE\nTAG NAME UPPER(NAME)\n' > "$work/schema"
{
  echo "CODE,NAME,PRICE"
  for ((i = 1; i <= rows; i++)); do echo "C$RANDOM$i,article $i,$((i % 997)).50"; done
} > "$work/rows.csv"

have_perl=0
perl -MXBase -e 1 2>/dev/null && have_perl=1

# Every 25 rounds the table starts again from one import run to its end and
# timed: the kills of the next rounds fall anywhere in an import into a table
# of about that size (an import takes longer the more the table holds), its
# last steps and some moments after it included.
fresh_start() {
  "$vuxdb" create "$table" "$work/schema" --force >/dev/null || exit 1
  local start
  start=$(date +%s%N)
  "$vuxdb" import-csv "$table" "$work/rows.csv" >/dev/null || exit 1
  span_ms=$(( ($(date +%s%N) - start) / 1000000 + 1 ))
  finished=1
}

finished=0 late=0 untrusted=0 bad=0
for ((round = 1; round <= rounds; round++)); do
  (( round % 25 == 1 )) && fresh_start
  "$vuxdb" import-csv "$table" "$work/rows.csv" > "$work/out" 2>&1 &
  pid=$!
  delay=$(( (RANDOM * 32768 + RANDOM) % (span_ms * 11 / 10) ))
  sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  grep -q '^imported' "$work/out" && { finished=$((finished + 1)); late=$((late + 1)); }
  if [ "$have_perl" = 1 ]; then
    perl -MXBase -e '$t = XBase->new($ARGV[0]) or die XBase->errstr; $n = 0;
      for $i (0 .. $t->last_record) { ($d, $c, $m) = $t->get_record($i); next if $d;
        die "record $i is half written\n" unless $c =~ /^C\d+$/ && $m =~ /^article \d+$/; $n++ }
      die "only $n records, expected at least $ARGV[1]\n" if $n < $ARGV[1]' \
      "$table.dbf" "$((finished * rows))" || { echo "round $round: reader failed"; bad=$((bad + 1)); }
  fi
  if ! "$vuxdb" check "$table" > "$work/check" 2>&1; then
    if grep -q 'may not match its table' "$work/check"; then
      untrusted=$((untrusted + 1))
      "$vuxdb" reindex "$table" > /dev/null 2>&1 && "$vuxdb" check "$table" > /dev/null 2>&1 ||
        { echo "round $round: reindex did not repair"; bad=$((bad + 1)); }
    else
      echo "round $round: undetected index damage:"; cat "$work/check"; bad=$((bad + 1))
    fi
  fi
  (( round % 25 == 0 )) && echo "after $round rounds: $((round - late)) killed before the import finished, $late after, $untrusted untrusted indexes rebuilt, $bad failures"
done
echo "crash test: $rounds rounds, $((rounds - late)) killed before the import finished, $late after, $untrusted untrusted indexes rebuilt, $bad failures"
[ "$bad" = 0 ]
