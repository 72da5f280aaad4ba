# Breakpoints: set, confirm, conditions (compiled once, seeing each hit's lexicals), delete,
# check, set while the script runs, and files compiled again after their breakpoints were set.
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

# Conditions are compiled once where they stand; at every hit they see the lexicals the
# statement sees (a new call, a recursion, a variable made anew each time round a loop, "&name;"
# calls), the globals as they are then and @_; a die or a run past the time limit still holds.
# [name, breakpoint line, condition, expression shown at each stop, stops, output, script]
my @condition_cases = (
    ['a sub called again: its lexicals are new', 3, '$v == 30', '$n', ['3:3'], '', <<'PL'],
sub f { my ($n) = @_;
    my $v = $n * 10;
    return $v;
}
f($_) for 1 .. 5;
PL
    ['a recursion: each depth its own lexicals, twice over', 2, '$n == 2', '$n',
        ['2:2', '2:2'], "24\n24\n", <<'PL'],
sub fact { my ($n) = @_;
    return $n <= 1 ? 1 : $n * fact($n - 1);
}
print fact(4), "\n";
print fact(4), "\n";
PL
    ['a loop whose lexical a closure keeps: made anew each time round', 5,
        '$sq == 9 || $sq == 16', '$i', ['5:3', '5:4'], "15\n", <<'PL'],
my (@subs, $sum);
for my $i (1 .. 5) {
    my $sq = $i * $i;
    push @subs, sub { $sq };
    $sum += $i;
}
print "$sum\n";
PL
    ['the same in a sub, the condition calling a sub of the script', 6, 'main::big($sq)', '$i',
        ['6:4', '6:5'], '', <<'PL'],
sub big { $_[0] > 10 }
sub run { my @keep;
    for my $i (1 .. 5) {
        my $sq = $i * $i;
        push @keep, sub { $sq };
        my $z = $i;
    }
}
run();
PL
    ['lexicals changed between hits, and by the condition itself', 4,
        '++$hits == 3 || $count == 5', '$count', ['4:3', '4:5'], "hits=6\n", <<'PL'],
my ($count, $hits) = (0, 0);
while ($count < 6) {
    $count++;
    $count += 0;
}
print "hits=$hits\n";
PL
    ['globals: local values, another package through our', 6, '$g == 3 || $lim + 1 == $g', '$g',
        ['6:3', '6:6'], '', <<'PL'],
package Other; our $lim = 5;
package main;
our $g = 0;
sub h {
    local $g = $_[0] * 1;
    return $g;
}
h($_) for 1 .. 6;
PL
    ['@_ of the call, its count and what shift left', 3, '$_[0] eq "b" && @_ == 1', '$first',
        ['3:2'], '', <<'PL'],
sub k { my $first = shift;
    my $rest = "@_";
    return $rest;
}
k(1, 'a'); k(2, 'b'); k(3, 'b', 'c'); k(4, 'c');
PL
    ['a condition that dies counts as true', 3,
        'die "boom\n" if $n == 2; $n == 4 && 1 / ($n - 4)', '$n', ['3:2', '3:4'], '', <<'PL'],
sub d { my ($n) = @_;
    my $m = $n;
    return $m;
}
d($_) for 1 .. 5;
PL
    ['one that only compares dies the same', 3, '$n == 4 && 1 / ($n - 4)', '$n',
        ['3:4'], '', <<'PL'],
sub d { my ($n) = @_;
    my $m = $n;
    return $m;
}
d($_) for 1 .. 5;
PL
    ['"&name;" calls share @_ but not lexicals', 4, '$x == 1', '$depth',
        ['4:1', '4:1'], '', <<'PL'],
sub walk {
    my $depth = $_[0];
    my $x = $depth;
    if ($depth < 3) { $_[0]++; &walk; }
}
my ($p, $q) = (0, 0);
walk($p); walk($q);
PL
    ['a closure calling its sibling as "&$f;"', 5, '$me == 20', '$me', ['5:20', '5:20'], '',
        <<'PL'],
my @f;
for my $n (1 .. 2) {
    push @f, sub {
        my $me = $n * 10;
        my $at = $me;
        &{ $f[1] } if $me == 10;
    };
}
$f[0]->(1) for 1 .. 2;
PL
);

for my $case (@condition_cases) {
    my ($name, $line, $cond, $expr, $stops, $out, $script) = @$case;
    subtest $name => sub {
        my $gui = FakeGui->start(script => $script);
        $gui->next_stop;
        $gui->command("b $line $cond");
        $gui->next_stop;
        is_deeply stops_with($gui, $expr), $stops, 'stops';
        $gui->command('q');
        $gui->wait_eof;
        is $gui->stdout, $out, 'the script ran as without breakpoints';
        is $gui->stderr, '', 'the debugger stayed attached';
    };
}

# Perl drops the arguments a sub has shifted off once something takes a reference to its @_;
# the call stack, which shows them, must not lose them to a condition.
subtest 'a condition in a sub leaves the arguments it shifted off to the call stack' => sub {
    my $gui = FakeGui->start(script => <<'PL');
sub inner {
    my $v = shift;
    return $v + 1;
}
inner($_, 'x') for 1 .. 4;
PL
    $gui->next_stop;
    $gui->command('b 3 $v >= 2');
    $gui->next_stop;
    # The first hit evaluates the condition as any expression; the later ones run it compiled.
    for my $v (2, 3) {
        $gui->command('c');
        $gui->next_stop;
        $gui->command('T');
        is $gui->next_stop->[1]{args}[0], qq{main::inner($v, "x")\x1emain\x1e}, "the call with $v";
    }
    $gui->command('q');
    $gui->wait_eof;
};

# A value the condition reads runs code of the script: the time limit ends it (it holds) and the
# script's code runs at every hit as it would with the condition evaluated each time.
subtest 'tied values and slow subs: the time limit still ends the condition' => sub {
    my $gui = FakeGui->start(script => <<'PL');
package Slow; my $fetches = 0;
sub TIESCALAR { bless {}, shift } sub FETCH { select undef, undef, undef, 3 if ++$fetches == 3; 0 }
package main;
sub slow { select undef, undef, undef, 3 if $_[0] == 4; 0 }
tie my $t, 'Slow';
for my $i (1 .. 5) {
    my $j = $i;
    my $k = $i;
}
print "fetched $fetches\n";
PL
    $gui->next_stop;
    for my $bp ('b 7 $t == 1', 'b 8 slow($i)') {
        $gui->command($bp);
        $gui->next_stop;
    }
    is_deeply stops_with($gui, '$i'), ['7:3', '8:4'], 'a tied read and a sub past the limit hold';
    $gui->command('q');
    $gui->wait_eof;
    is $gui->stdout, "fetched 5\n", 'one fetch per hit';
};

subtest 'a condition changed, and B left out of the symbol table' => sub {
    my $gui = FakeGui->start(script => <<'PL');
my $total = 0;
for my $i (1 .. 6) {
    $total += $i;
}
print exists $main::{'B::'} ? "B\n" : "no B\n", exists $INC{'B.pm'} ? "B.pm\n" : "no B.pm\n";
PL
    $gui->next_stop;
    $gui->command('b 3 $i == 2 || $i == 3');
    $gui->next_stop;
    $gui->command('c');
    $gui->next_stop;
    $gui->command('c');
    is $gui->next_stop->[-2]{value}, 3, 'second stop';
    $gui->command('e $i');
    $gui->next_stop;
    is $gui->reply, "3\n", 'where the first condition holds';
    $gui->command('b 3 $total >= 10');
    $gui->next_stop;
    is_deeply stops_with($gui, '$i'), ['3:5', '3:6'], 'then where the new one holds';
    $gui->command('q');
    $gui->wait_eof;
    is $gui->stdout, "no B\nno B.pm\n", 'no package of B left, B.pm not loaded';
};

done_testing;
