#!/usr/bin/env bash
# Each manual page given renders without a warning, at the usual terminal width and at a narrow one
# (a table too wide for the line is one of the warnings).
#   tests/man_pages_test.sh PAGE...
set -uo pipefail
status=0
for page in "$@"; do
  for width in 80 70; do
    warnings=$(MANWIDTH=$width man --warnings=all -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || { echo "$page at $width columns: $warnings"; status=1; }
  done
done
exit $status
