# Measures what Devel::Perlscope costs, each figure beside its peer from the same run:
# - the fixed cost of a debug run, to the first stop, against a window that answers at once:
#   instructions (cachegrind) beside a do-nothing -d module, wall time beside plain "perl -e 1";
# - the per-statement cost while the script runs freely (workload.pl under a fake window that sets
#   two breakpoints that are never hit and continues), beside plain perl: the difference between
#   a run of 2N and of N rounds, so the fixed costs of both runs drop out.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../../perl/t/lib";
use File::Temp ();
use Getopt::Long;
use Time::HiRes ();
use FakeGui;

my ($rounds, $cg_rounds, $repeat, $starts) = (500_000, 100_000, 3, 30);
GetOptions('rounds=i' => \$rounds, 'cachegrind-rounds=i' => \$cg_rounds, 'repeat=i' => \$repeat,
           'starts=i' => \$starts)
    or die "usage: $0 [--rounds N] [--cachegrind-rounds N (0: skip)] [--repeat N] [--starts N]\n";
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

# The do-nothing debugger, the peer of the fixed cost.
my $noop_dir = File::Temp::tempdir(CLEANUP => 1);
mkdir "$noop_dir/Devel" or die "mkdir: $!";
{
    open my $fh, '>', "$noop_dir/Devel/NoOp.pm" or die "NoOp.pm: $!";
    print $fh "package DB; sub DB { } 1;\n";
}
my $first_script = "my \$x = 1;\nprint \"\$x\\n\";\n";
my $first_file = "$noop_dir/first.pl";
{
    open my $fh, '>', $first_file or die "$first_file: $!";
    print $fh $first_script;
}

# Runs a command with its output to a file; returns (seconds, stdout, stderr).
sub run_command {
    my (@cmd) = @_;
    my ($out, $err) = (File::Temp->new, File::Temp->new);
    my $t0 = Time::HiRes::time();
    my $pid = fork // die "fork: $!";
    if (!$pid) {
        open STDOUT, '>&', $out or die;
        open STDERR, '>&', $err or die;
        exec @cmd or die "exec: $!";
    }
    waitpid $pid, 0;
    my $t = Time::HiRes::time() - $t0;
    return ($t, map { local $/; my $fh = $_; seek $fh, 0, 0; scalar <$fh> } $out, $err);
}

# Starts $first_script under the debugger and returns the seconds until the window is told the
# first stop's line, and the session; $wrap runs perl under a profiler.
sub start_to_first_stop {
    my ($wrap) = @_;
    my $gui = FakeGui->start(script => $first_script, wrap => $wrap || []);
    $gui->set_watches("\x1e\$x\x1e\x1e");
    $gui->pump(sub { grep { ($_->{member} || '') eq 'CurrentLine' } $gui->log }, 'the first stop');
    return (Time::HiRes::time() - $gui->started_at, $gui);
}

sub instructions {
    my ($stderr) = @_;
    $stderr =~ /I\s+refs:\s+([\d,]+)/ or die "no instruction count in:\n$stderr";
    (my $i = $1) =~ tr/,//d;
    return $i;
}

sub median { my @s = sort { $a <=> $b } @_; return $s[$#s / 2] }
sub millions { sprintf '%.1fM', $_[0] / 1e6 }

print "Fixed cost of a debug run, to the first stop, with a window that answers at once\n";
if ($cg_rounds) {
    my (undef, undef, $noop_err) = run_command(@cachegrind, $^X, "-I$noop_dir", '-d:NoOp', $first_file);
    # The window stops the run where the first stop is reported; cachegrind reports at the signal.
    my (undef, $gui) = start_to_first_stop(\@cachegrind);
    kill 'TERM', $gui->pid;
    $gui->finish;
    my ($noop, $ours) = (instructions($noop_err), instructions($gui->stderr));
    printf "  instructions (cachegrind): do-nothing -d module %s (its whole run), Devel::Perlscope %s,"
         . " %s more (target <= 25M)\n", millions($noop), millions($ours), millions($ours - $noop);
}
my (@plain_start, @to_stop);
for (1 .. $starts) {
    push @plain_start, (run_command($^X, '-e', '1'))[0];
    my ($t, $gui) = start_to_first_stop();
    push @to_stop, $t;
    $gui->next_stop;
    $gui->command('q');
    $gui->wait_eof;
    $gui->finish;
}
my ($ps, $ts) = (median(@plain_start), median(@to_stop));
printf "  wall time, median of %d: plain perl -e 1 %.2f ms, to the first stop %.2f ms, ratio %.2fx"
     . " (target <= 3x)\n", $starts, 1000 * $ps, 1000 * $ts, $ts / $ps;

# Returns (seconds, stdout, stderr) of the workload run without the debugger.
sub run_plain {
    my ($wrap, $n) = @_;
    return run_command(@$wrap, $^X, $workload, $n);
}

# The same under the debugger; the fake window sets the breakpoints, continues, and quits at
# the end.
sub run_debugged {
    my ($wrap, $n) = @_;
    my $gui = FakeGui->start(script => $script, args => [$n], wrap => $wrap);
    $gui->run_past_breakpoints(map { "b $_ 1" } @bp_lines);
    my $t = Time::HiRes::time() - $gui->started_at;
    return ($t, $gui->stdout, $gui->stderr);
}

print "Per-statement cost while the script runs freely (workload.pl; the difference of 2N and N"
    . " rounds; two breakpoints never hit)\n";
my (%plain, %debugged);
for (1 .. $repeat) {
    for my $k ($rounds, 2 * $rounds) {
        my ($tp, $op) = run_plain([], $k);
        my ($td, $od) = run_debugged([], $k);
        die "outputs differ: plain [$op] debugged [$od]\n" unless $op eq $od;
        push @{ $plain{$k} }, $tp;
        push @{ $debugged{$k} }, $td;
    }
}
my $wp = median(@{ $plain{2 * $rounds} }) - median(@{ $plain{$rounds} });
my $wd = median(@{ $debugged{2 * $rounds} }) - median(@{ $debugged{$rounds} });
printf "  wall time, median of %d, N = %d: plain %.3f s, debugged %.3f s per N rounds, ratio %.3fx\n",
    $repeat, $rounds, $wp, $wd, $wd / $wp;

if ($cg_rounds) {
    my %count;
    for my $k ($cg_rounds, 2 * $cg_rounds) {
        $count{plain}{$k} = instructions((run_plain(\@cachegrind, $k))[2]);
        $count{debugged}{$k} = instructions((run_debugged(\@cachegrind, $k))[2]);
    }
    my ($ip, $id) = map { $count{$_}{2 * $cg_rounds} - $count{$_}{$cg_rounds} } 'plain', 'debugged';
    printf "  instructions (cachegrind), N = %d: plain %s, debugged %s per N rounds, ratio %.3fx"
         . " (target <= 1.15x)\n", $cg_rounds, millions($ip), millions($id), $id / $ip;
}
