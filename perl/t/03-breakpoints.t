# Breakpoints: set, confirm, conditions, delete, check, set while the script runs, and files
# compiled again after their breakpoints were set.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/lib";
use Test::More;
use FakeGui;

alarm 300;

my $loop = <<'PL';
my $sum = 0;
for my $i (1 .. 5) {
    $sum += $i;
}
print "sum=$sum\n";
# a comment
PL

my $clear = FakeGui::clear_cmd();
my $poll = FakeGui::poll();
sub bp_set { [$clear, FakeGui::call_msg('BreakpointSet', @_), $poll] }

# Runs "c" until the end; returns the values of $expr at each stop.
sub stops_with {
    my ($gui, $expr) = @_;
    my @seen;
    while (1) {
        $gui->command('c');
        my $stop = $gui->next_stop;
        last if $stop->[-2]{value} == -1;
        $gui->command("e $expr");
        $gui->next_stop;
        push @seen, $stop->[-2]{value} . ':' . $gui->reply;
    }
    chomp @seen;
    return \@seen;
}

# [name, command, its messages, stops as "line:value of $i"]
my @cases = (
    ['unconditional', 'b 3 1', bp_set(3, '1'), ['3:1', '3:2', '3:3', '3:4', '3:5']],
    ['without a condition text', 'b 3', bp_set(3, '1'), ['3:1', '3:2', '3:3', '3:4', '3:5']],
    ['stops only where the condition holds', 'b 3 $i % 2 == 0', bp_set(3, '$i % 2 == 0'),
        ['3:2', '3:4']],
    ['a condition that dies counts as true', 'b 3 die "oops"', bp_set(3, 'die "oops"'),
        ['3:1', '3:2', '3:3', '3:4', '3:5']],
    ['a condition that exits dies instead', 'b 3 CORE::exit 7', bp_set(3, 'CORE::exit 7'),
        ['3:1', '3:2', '3:3', '3:4', '3:5']],
    ['a line that cannot break is not confirmed', 'b 6 1', [$clear, $poll], []],
    ['a line past the end is not confirmed', 'b 60 1', [$clear, $poll], []],
);

for my $case (@cases) {
    my ($name, $cmd, $msgs, $stops) = @$case;
    subtest $name => sub {
        my $gui = FakeGui->start(script => $loop);
        $gui->next_stop;
        $gui->command($cmd);
        is_deeply $gui->next_stop, $msgs, 'confirmation';
        is_deeply stops_with($gui, '$i'), $stops, 'stops';
        $gui->command('q');
        $gui->wait_eof;
        is $gui->stdout, "sum=15\n", 'the script ran as without breakpoints';
    };
}

subtest 'check, delete one, delete all' => sub {
    my $gui = FakeGui->start(script => $loop);
    $gui->next_stop;
    for my $check (['b? 3', "1\n"], ['b? 4', "0\n"], ['b? 6', "0\n"], ['b? 0', "0\n"]) {
        $gui->command($check->[0]);
        is_deeply $gui->next_stop, [$clear, FakeGui::put_msg('Reply', $check->[1]), $poll],
            "$check->[0] answers " . substr($check->[1], 0, 1);
    }
    $gui->command('b 3 1');
    $gui->next_stop;
    $gui->command('b 5 1');
    $gui->next_stop;
    $gui->command('c');
    is $gui->next_stop->[-2]{value}, 3, 'first stop at 3';
    $gui->command('B 3');
    is_deeply $gui->next_stop, [$clear, FakeGui::call_msg('BreakpointCleared', 3), $poll],
        'B 3 confirmed';
    $gui->command('c');
    is $gui->next_stop->[-2]{value}, 5, 'line 3 no longer stops; line 5 does';
    $gui->command('b 1 1');
    $gui->next_stop;
    $gui->command('B *');
    is_deeply $gui->next_stop, [$clear, FakeGui::call_msg('AllBreakpointsCleared'), $poll],
        'B * confirmed';
    $gui->command('B 4');
    is_deeply $gui->next_stop, [$clear, FakeGui::call_msg('BreakpointCleared', 4), $poll],
        'deleting a line without a breakpoint is confirmed too';
    $gui->command('c');
    is $gui->next_stop->[-2]{value}, -1, 'nothing stops any more';
    $gui->command('q');
    $gui->wait_eof;
};

subtest 'a breakpoint set while the script runs takes effect at once' => sub {
    my $gui = FakeGui->start(script => <<'PL');
my $n = 0;
while ($n < 100000) {
    $n++;
    select undef, undef, undef, 0.001;
}
PL
    $gui->next_stop;
    $gui->command('c');
    $gui->serve_for(0.2);
    $gui->command('b 3 $n >= 10');
    is_deeply $gui->next_stop, [
        { op => 'get', member => 'Command' }, $clear,
        FakeGui::call_msg('BreakpointSet', 3, '$n >= 10'),
        { op => 'get', member => 'Command' },
        FakeGui::at_line(3), $poll,
    ], 'taken at the next statement, confirmed, then hit';
    $gui->command('e $n >= 10');
    $gui->next_stop;
    is $gui->reply, "1\n", 'its condition holds';
    $gui->command('q');
    $gui->wait_eof;
};

subtest 'a file required again keeps its breakpoints' => sub {
    my $gui = FakeGui->start(script => <<'PL', files => { 'part.pl' => <<'PART' });
for $::round (1 .. 2) {
    delete $INC{'./part.pl'};
    require './part.pl';
}
PL
my $in_part = 1;
$in_part++;
1;
PART
    $gui->next_stop;
    $gui->command('c 3');
    is_deeply $gui->next_stop, FakeGui::stop_at(3), 'at the require';
    $gui->command('s');
    is_deeply $gui->next_stop, FakeGui::stop_at(1, './part.pl'), 'stepped into the file';
    $gui->command('b 2 1');
    is_deeply $gui->next_stop, bp_set(2, '1'), 'breakpoint in that file';
    $gui->command('c');
    is_deeply $gui->next_stop, FakeGui::stop_at(2), 'hit in the first round';
    $gui->command('e $::round');
    $gui->next_stop;
    is $gui->reply, "1\n", 'first round';
    $gui->command('c');
    is_deeply $gui->next_stop, FakeGui::stop_at(2), 'hit again in the new compilation';
    $gui->command('e $::round');
    $gui->next_stop;
    is $gui->reply, "2\n", 'second round';
    $gui->command('q');
    $gui->wait_eof;
};

done_testing;
