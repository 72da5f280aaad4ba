# Evaluation in an outer frame of the call stack (command "frame N"): its lexicals at its depth of
# recursion, in scope where it stands, its @_, the main program's lexicals; back to the stop's own
# frame with "frame 0" and when the script resumes.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/lib";
use Test::More;
use FakeGui;

alarm 300;

my $gui = FakeGui->start(script => <<'PL2');
use strict;
my $top = 'file level';
sub fact { my ($n) = @_; my $acc = "n=$n";
    if ($n <= 1) { my $inner = 'leaf';
        return 1 }
    return $n * fact($n - 1) }
sub outer { my %opt = (a => 1); my $r = fact(3); return $r }
print outer('x', 'y'), "\n";
PL2
$gui->next_stop;
$gui->command('c 5');
$gui->next_stop;

# Each command's reply, as the window sees it (without the reply's last byte).
sub ask {
    my ($cmd) = @_;
    $gui->command($cmd);
    $gui->next_stop;
    my $r = $gui->reply;
    chop $r;
    return $r;
}

my @cases = (
    # command                      reply
    ['e "$n $acc $inner"',         '1 n=1 leaf'],
    ['frame 1',                    "script.pl\x1f6"],
    ['e "$n $acc @_"',             '2 n=2 2'],
    ['e $inner',                   'not in scope'],
    ['frame 2',                    "script.pl\x1f6"],
    ['e "$n $acc"',                '3 n=3'],
    ['frame 3',                    "script.pl\x1f7"],
    ['e "$opt{a} @_"',             '1 x y'],
    ['e $n',                       'not in scope'],
    ['frame 4',                    "script.pl\x1f8"],
    ['e $top',                     'file level'],
    ['e scalar @_',                '0'],
    ['frame 5',                    'error: no frame 5'],
    ['frame 0',                    "script.pl\x1f5"],
    ['e $n',                       '1'],
    ['frame 2',                    "script.pl\x1f6"],
);
for my $case (@cases) {
    my ($cmd, $want) = @$case;
    is ask($cmd), $want, $cmd;
}
$gui->set_watches("\x1e\$n\t\$acc\x1e\x1e");
$gui->command('watches');
is $gui->next_stop->[2]{value}, "\x1e3\tn=3\x1e\x1e", 'watches are evaluated in the chosen frame';
$gui->command('r');
$gui->next_stop;
is ask('e $r'), '6', 'after the script moved on, evaluations are in the frame where it stopped';
$gui->command('c');
$gui->next_stop;
$gui->command('q');
$gui->wait_eof;
is $gui->stdout, "6\n", 'the script ran as without the debugger';
done_testing;
