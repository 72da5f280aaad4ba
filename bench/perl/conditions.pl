# Measures what a breakpoint whose condition is false costs at each hit: a sub called N times
# (100 000 by default) with a breakpoint on one of its lines, once with a condition over a global
# and once with one over the sub's lexicals, under Devel::Perlscope (a fake window that sets the
# breakpoint and continues) and under perl's own debugger (perl -d, its commands from a .perldb
# file), in the same run. The script takes the processor time of its loop itself; the loop's
# time without a debugger is taken off, so each figure is the debugger's microseconds of
# processor time per hit (median of the repeats).
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../../perl/t/lib";
use File::Temp ();
use Getopt::Long;
use FakeGui;

my ($hits, $repeat) = (100_000, 3);
GetOptions('hits=i' => \$hits, 'repeat=i' => \$repeat)
    or die "usage: $0 [--hits N] [--repeat N]\n";
$FakeGui::TIMEOUT = 3600;

my $script = <<'PL';
use strict;
use warnings;
our $total = 0;
sub work { my ($i, $step) = @_;
    my $sum = $i + $step;
    $total += $sum;     # the breakpoint
}
my $n = shift;
my @t0 = times;
work($_, 2) for 1 .. $n;
my @t1 = times;
printf "%.6f %d\n", $t1[0] + $t1[1] - $t0[0] - $t0[1], $total;
PL
my $line = 6;
my %condition = (global => '$total < 0', lexicals => '$sum < $i + $step');
my $expected = $hits * ($hits + 1) / 2 + 2 * $hits;

my $dir = File::Temp::tempdir(CLEANUP => 1);
my $file = "$dir/conditions.pl";
{
    open my $fh, '>', $file or die "$file: $!";
    print $fh $script;
}

# The loop's seconds from what the script printed.
sub loop_seconds {
    my ($who, $out) = @_;
    my ($t, $total) = $out =~ /\A([0-9.]+) ([0-9]+)\n\z/ or die "$who printed: $out\n";
    die "$who: the loop ran wrong (total $total)\n" unless $total == $expected;
    return $t;
}

sub plain {
    open my $out, '-|', $^X, $file, $hits or die "perl: $!";
    return loop_seconds('plain perl', do { local $/; <$out> });
}

sub ours {
    my ($cond) = @_;
    my $gui = FakeGui->start(script => $script, args => [$hits]);
    $gui->run_past_breakpoints("b $line $cond");
    return loop_seconds('Devel::Perlscope', $gui->stdout);
}

# perl's own debugger reads its commands from .perldb in the working directory (typeahead), and
# talks to /dev/null instead of the terminal.
sub stock {
    my ($cond) = @_;
    my $rc = "$dir/.perldb";
    open my $fh, '>', $rc or die "$rc: $!";
    (my $quoted = $cond) =~ s/([\\'])/\\$1/g;
    print $fh "\@DB::typeahead = ('b $line $quoted', 'c', 'q');\n";
    close $fh;
    chmod 0644, $rc;
    local $ENV{PERLDB_OPTS} = 'TTY=/dev/null';
    my $pid = open(my $out, '-|') // die "fork: $!";
    if (!$pid) {
        chdir $dir or die "$dir: $!";
        open STDIN, '<', '/dev/null';
        exec $^X, '-d', $file, $hits or die "exec: $!";
    }
    return loop_seconds('perl -d', do { local $/; <$out> });
}

sub median { my @s = sort { $a <=> $b } @_; return $s[$#s / 2] }

my %us;
for (1 .. $repeat) {
    for my $kind (sort keys %condition) {
        my $base = plain();
        push @{ $us{ours}{$kind} }, 1e6 * (ours($condition{$kind}) - $base) / $hits;
        push @{ $us{stock}{$kind} }, 1e6 * (stock($condition{$kind}) - $base) / $hits;
    }
}
printf "A breakpoint whose condition is false, %d hits, median of %d (microseconds of processor"
     . " time per hit)\n",
    $hits, $repeat;
for my $kind (sort keys %condition) {
    my ($o, $s) = map { median(@{ $us{$_}{$kind} }) } 'ours', 'stock';
    printf "  over %-8s %-22s Devel::Perlscope %6.2f, perl -d %6.2f, ratio %.2fx (target <= 15)\n",
        $kind, "($condition{$kind}):", $o, $s, $o / $s;
}
