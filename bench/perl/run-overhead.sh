#!/bin/sh
# Runs the Perl-side benchmarks of Devel::Perlscope: the cost of running freely under the
# debugger (wall time and cachegrind instructions against plain perl) and one step's round trip.
# Options go to overhead.pl: --rounds N, --cachegrind-rounds N (0 skips valgrind), --repeat N.
set -e
here=$(dirname "$0")
perl "$here/overhead.pl" "$@"
perl "$here/step-roundtrip.pl"
