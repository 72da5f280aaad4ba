# Measures one "s" round trip on the Perl side: from the fake window handing over the command
# to the debugger parking its next long poll (clear, CurrentLine, poll), over many steps.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../../perl/t/lib";
use Getopt::Long;
use Time::HiRes ();
use FakeGui;

my $steps = 2000;
GetOptions('steps=i' => \$steps) or die "usage: $0 [--steps N]\n";

my $gui = FakeGui->start(script => <<'PL');
my $i = 0;
while (1) {
    $i++;
}
PL
$gui->next_stop;
my @ms;
for (1 .. $steps) {
    my $t0 = Time::HiRes::time();
    $gui->command('s');
    my $stop = $gui->next_stop;
    push @ms, 1000 * (Time::HiRes::time() - $t0);
    die "not a stop: " . join(", ", map { "$_->{op} $_->{member}" } @$stop) . "\n" unless @$stop == 3;
}
$gui->command('q');
$gui->wait_eof;
@ms = sort { $a <=> $b } @ms;
printf "step round trip over %d steps: median %.3f ms, p99 %.3f ms, max %.3f ms\n",
    $steps, $ms[$#ms / 2], $ms[int(0.99 * $#ms)], $ms[-1];
