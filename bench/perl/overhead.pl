# Measures what Devel::Perlscope costs while a script runs freely: workload.pl plain, and under
# -d:Perlscope against a fake window that sets two breakpoints that are never hit and continues.
# Reports wall time (median of interleaved runs) and instructions counted by cachegrind.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../../perl/t/lib";
use File::Temp ();
use Getopt::Long;
use Time::HiRes ();
use FakeGui;

my ($rounds, $cg_rounds, $repeat) = (1_500_000, 300_000, 3);
GetOptions('rounds=i' => \$rounds, 'cachegrind-rounds=i' => \$cg_rounds, 'repeat=i' => \$repeat)
    or die "usage: $0 [--rounds N] [--cachegrind-rounds N (0: skip)] [--repeat N]\n";
$FakeGui::TIMEOUT = 3600;

my $workload = "$FindBin::Bin/workload.pl";
my $script = do { open my $fh, '<', $workload or die "$workload: $!"; local $/; <$fh> };
my @bp_lines;
my $n = 0;
for my $line (split /\n/, $script) {
    $n++;
    push @bp_lines, $n if $line =~ /# breakpoint \d/;
}
die "workload.pl needs two lines marked '# breakpoint N'\n" unless @bp_lines == 2;
my @cachegrind = ('valgrind', '--tool=cachegrind', '--cache-sim=no',
                  '--cachegrind-out-file=/dev/null');

# Returns (seconds, stdout, stderr) of the workload run without the debugger.
sub run_plain {
    my ($wrap, $n) = @_;
    my $err = File::Temp->new;
    my $t0 = Time::HiRes::time();
    my $out = do {
        open my $p, '-|', "@$wrap \"$^X\" \"$workload\" $n 2>\"$err\"" or die "run: $!";
        local $/;
        <$p>;
    };
    my $t = Time::HiRes::time() - $t0;
    return ($t, $out, do { local $/; <$err> });
}

# The same under the debugger; the fake window sets the breakpoints, continues, and quits at
# the end.
sub run_debugged {
    my ($wrap, $n) = @_;
    my $t0 = Time::HiRes::time();
    my $gui = FakeGui->start(script => $script, args => [$n], wrap => $wrap);
    $gui->next_stop;
    for my $l (@bp_lines) {
        $gui->command("b $l 1");
        my $confirm = $gui->next_stop;
        die "breakpoint at line $l not confirmed\n"
            unless grep { ($_->{member} || '') eq 'BreakpointSet' } @$confirm;
    }
    $gui->command('c');
    my $end = $gui->next_stop;
    die "stopped before the end\n" unless $end->[-2]{value} == -1;
    $gui->command('q');
    $gui->wait_eof;
    $gui->finish;
    my $t = Time::HiRes::time() - $t0;
    return ($t, $gui->stdout, $gui->stderr);
}

sub instructions {
    my ($stderr) = @_;
    $stderr =~ /I\s+refs:\s+([\d,]+)/ or die "no instruction count in:\n$stderr";
    (my $i = $1) =~ tr/,//d;
    return $i;
}

sub median { my @s = sort { $a <=> $b } @_; return $s[$#s / 2] }

print "workload.pl, $rounds rounds; breakpoints at lines @bp_lines (never hit)\n";
my (@plain, @debugged);
for (1 .. $repeat) {
    my ($tp, $op) = run_plain([], $rounds);
    my ($td, $od) = run_debugged([], $rounds);
    die "outputs differ: plain [$op] debugged [$od]\n" unless $op eq $od;
    push @plain, $tp;
    push @debugged, $td;
}
my ($mp, $md) = (median(@plain), median(@debugged));
printf "wall time, median of %d: plain %.2f s, debugged %.2f s, ratio %.3fx\n",
    $repeat, $mp, $md, $md / $mp;

if ($cg_rounds) {
    my (undef, undef, $ep) = run_plain(\@cachegrind, $cg_rounds);
    my (undef, undef, $ed) = run_debugged(\@cachegrind, $cg_rounds);
    my ($ip, $id) = (instructions($ep), instructions($ed));
    printf "instructions (cachegrind, %d rounds): plain %d, debugged %d, ratio %.3fx (target <= 1.15x)\n",
        $cg_rounds, $ip, $id, $id / $ip;
}
