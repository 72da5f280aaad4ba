# What large containers in the expression lists add to a stop in the debugger module alone,
# against the fake window of the module's tests (perl/t/lib/FakeGui.pm): a script holding a
# 1 000 000-element array and a 1 000 000-key hash is stepped with the Variables list's request
# naming both (and the loop counter), and with empty lists, the two kinds of stop taken in turn
# so that both see the same machine. Prints the medians side by side (wall times, which hold the
# fake window's own decoding of the values), then the debugger's own processor time per stop of
# each kind and the difference against its target (2 ms). The whole stop as the user has it,
# with the real window until it is ready, is measured by bench_big_containers
# (bench/app/BigContainersBench.cpp).
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../../perl/t/lib";
use Getopt::Long;
use Time::HiRes ();
use FakeGui;

my $steps = 200;
my $size = 1_000_000;
GetOptions('steps=i' => \$steps, 'size=i' => \$size) or die "usage: $0 [--steps N] [--size N]\n";

my $gui = FakeGui->start(script => <<"PL");
my \@big = (1 .. $size);
my \%big; \@big{1 .. $size} = ();
my \$i = 0;
while (1) {
    \$i++;
}
PL
$gui->next_stop;
$gui->command('s') for 1 .. 3;      # into the loop, the containers filled
$gui->next_stop for 1 .. 3;

my %requests = (empty => "\x1e\x1e\x1e", big => "\x1e\x1e\@big\t%big\t\$i\x1e");
my %ms = (empty => [], big => []);
for my $n (1 .. $steps) {
    for my $kind ($n % 2 ? qw(empty big) : qw(big empty)) {
        $gui->set_watches($requests{$kind});
        my $t0 = Time::HiRes::time();
        $gui->command('s');
        $gui->next_stop;
        push @{ $ms{$kind} }, 1000 * (Time::HiRes::time() - $t0);
    }
}
# The debugger's own processor time per stop, kind by kind in blocks: the wall times above also
# hold this fake window's decoding of the values (JSON::PP, far slower than the real window's).
my %cpu;
for my $kind (qw(empty big empty big)) {
    $gui->set_watches($requests{$kind});
    my $t0 = cpu_ms($gui->pid);
    for (1 .. $steps) {
        $gui->command('s');
        $gui->next_stop;
    }
    push @{ $cpu{$kind} }, (cpu_ms($gui->pid) - $t0) / $steps;
}
$gui->command('q');
$gui->wait_eof;

# User and system time of process $pid so far, in milliseconds (from /proc, in clock ticks).
sub cpu_ms {
    my ($pid) = @_;
    open my $fh, '<', "/proc/$pid/stat" or return 0;
    my @f = split ' ', (split /\) /, scalar <$fh>, 2)[1];
    return ($f[11] + $f[12]) * 10;      # USER_HZ is 100 on Linux
}

sub median { my @s = sort { $a <=> $b } @_; return $s[$#s / 2] }
sub mean { my $t = 0; $t += $_ for @_; return $t / @_ }
my ($empty, $big) = (median(@{ $ms{empty} }), median(@{ $ms{big} }));
printf "stop with empty lists: median %.3f ms; with \@big and %%big of %d entries shown: "
     . "median %.3f ms; %.3f ms more (wall time, with the fake window's own decoding)\n",
     $empty, $size, $big, $big - $empty;
my ($cpu_empty, $cpu_big) = (mean(@{ $cpu{empty} }), mean(@{ $cpu{big} }));
printf "the debugger's processor time per stop: empty lists %.3f ms, \@big and %%big shown %.3f ms; "
     . "%.3f ms more (target: at most 2 ms more)\n", $cpu_empty, $cpu_big, $cpu_big - $cpu_empty;
