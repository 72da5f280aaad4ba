# Execution commands: step into, step over, step out, continue, run to line and advance,
# through nested subs. Each case starts the script afresh and checks every stop's messages.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/lib";
use Test::More;
use FakeGui;

alarm 300;

my $nest = <<'PL';
sub leaf {
    my $v = shift;
    return $v + 1;
}
sub mid {
    my $a = leaf($_[0]);
    my $b = leaf($a);
    return $a + $b;
}
sub top {
    my $r = mid(1);
    $r += mid(2);
    return $r;
}
my $x = top();
print "x=$x\n";
PL

# [name, [[command, line it stops at], ...]]; the script starts at line 15.
my @cases = (
    ['step into goes down to the leaf', [['s', 11], ['s', 6], ['s', 2], ['s', 3], ['s', 7]]],
    ['step over and out (n at the last line returns to the caller)',
        [['s', 11], ['s', 6], ['s', 2], ['s', 3], ['n', 7], ['n', 8], ['r', 12], ['n', 13],
         ['n', 16]]],
    ['step over at the top level runs the whole call', [['n', 16], ['n', -1]]],
    ['step out of nested frames, one at a time', [['s', 11], ['s', 6], ['s', 2], ['r', 7],
        ['r', 12], ['r', 16]]],
    ['step out at the top level runs on', [['r', -1]]],
    ['run to a line inside a sub', [['c 8', 8], ['c 3', 3], ['e $v', "2\n"], ['c 16', 16]]],
    ['run to a line that cannot stop goes to the next one that can', [['c 9', 11]]],
    ['run to a line past the last runs to the end', [['c 99', -1]]],
    ['advance reaches its line before the sub returns', [['s', 11], ['s', 6], ['u 8', 8]]],
    ['advance stops where the sub returns when that comes first',
        [['s', 11], ['s', 6], ['s', 2], ['u 8', 7]]],
    ['a breakpoint inside a call that is stepped over stops there',
        [['b 3 $v == 3', 'BreakpointSet 3'], ['n', 3], ['e $v', "3\n"], ['c', -1]]],
);

for my $case (@cases) {
    my ($name, $steps) = @$case;
    subtest $name => sub {
        my $gui = FakeGui->start(script => $nest);
        is $gui->next_stop->[-2]{value}, 15, 'first stop';
        for my $step (@$steps) {
            my ($cmd, $want) = @$step;
            $gui->command($cmd);
            my $got = $gui->next_stop;
            if ($want =~ /\ABreakpointSet (\d+)/) {
                is_deeply $got, [FakeGui::clear_cmd(),
                    FakeGui::call_msg('BreakpointSet', $1, substr($cmd, length "b $1 ")),
                    FakeGui::poll()], "$cmd confirmed";
            } elsif ($want =~ /\n\z/) {
                is $gui->reply, $want, "$cmd";
            } else {
                is_deeply $got, FakeGui::stop_at($want), "$cmd stops at $want";
            }
        }
        $gui->command('q');
        $gui->wait_eof;
        is $gui->finish, 0, 'quit';
    };
}

subtest 'step over a recursive call, and step into string evals and other files' => sub {
    my $gui = FakeGui->start(script => <<'PL', files => { 'Helper.pm' => <<'PM' });
use lib '.';
use Helper;
sub fact {
    my $n = shift;
    return 1 if $n <= 1;
    my $r = $n * fact($n - 1);
    return $r;
}
my $f = fact(4);
my $e = eval "Helper::twice(\$f)\n+ 1";
print "$f $e\n";
PL
package Helper;
sub twice {
    my $v = shift;
    return 2 * $v;
}
1;
PM
    is $gui->next_stop->[-2]{value}, 9, 'first stop after the use lines';
    my @steps = (
        ['s', FakeGui::stop_at(4)], ['s', FakeGui::stop_at(5)], ['s', FakeGui::stop_at(6)],
        ['n', FakeGui::stop_at(7)],
        ['e $n . "," . $r', "4,24\n"],
        ['n', FakeGui::stop_at(10)],
    );
    for my $step (@steps) {
        my ($cmd, $want) = @$step;
        $gui->command($cmd);
        my $got = $gui->next_stop;
        ref $want ? is_deeply($got, $want, $cmd) : is($gui->reply, $want, $cmd);
    }
    $gui->command('s');
    my $got = $gui->next_stop;
    my $eval = $got->[1]{value};    # its number counts every string eval of the process so far
    like $eval, qr/\A\(eval [0-9]+\)\[script\.pl:10\]\z/, 'step into a string eval: its name';
    is_deeply $got, FakeGui::stop_at(1, $eval), 'step into a string eval: the stop';
    for my $step (
        ['s', FakeGui::stop_at(3, 'Helper.pm')],
        ['T', [FakeGui::clear_cmd(), FakeGui::call_msg('ShowCallStack',
            "Helper::twice(24)\x1eeval 'Helper::twice(\$f) + 1'\x1emain\x1e",
            "Helper.pm\x1e$eval\x1escript.pl\x1e", "3\x1e1\x1e10\x1e"), FakeGui::poll()]],
        ['r', FakeGui::stop_at(11, 'script.pl')],
    ) {
        $gui->command($step->[0]);
        is_deeply $gui->next_stop, $step->[1], $step->[0];
    }
    $gui->command('c');
    $gui->next_stop;
    $gui->command('q');
    $gui->wait_eof;
    is $gui->stdout, "24 49\n", 'the script computed as without the debugger';
};

done_testing;
