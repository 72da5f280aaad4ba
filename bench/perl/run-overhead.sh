#!/bin/sh
# Runs the Perl-side benchmarks of Devel::Perlscope: its fixed cost to the first stop (cachegrind
# instructions against a do-nothing -d module, wall time against plain perl -e 1), the cost of
# running freely under it (against plain perl), one step's round trip, what a million-entry
# array and hash in the Variables list add to a stop, and what a breakpoint whose condition is
# false costs at each hit (against perl's own debugger).
# Options go to overhead.pl: --rounds N, --cachegrind-rounds N (0 skips valgrind), --repeat N,
# --starts N.
set -e
here=$(dirname "$0")
perl "$here/overhead.pl" "$@"
perl "$here/step-roundtrip.pl"
perl "$here/stop-cost.pl"
perl "$here/conditions.pl"
