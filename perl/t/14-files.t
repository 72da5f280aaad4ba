# Protocol version 2: breakpoints in any file, by the window's full path, set before the file is
# compiled and armed when require, use or do compiles it (FileBreakpoint confirms each); the
# files the run has compiled; the source of any of them.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/lib";
use Test::More;
use FakeGui;

alarm 300;

# The FileBreakpoint calls among $msgs, each as "LINE CONDITION STATE" (the file checked apart).
sub confirmations {
    my ($msgs, $file) = @_;
    my @c;
    for my $m (@$msgs) {
        next unless $m->{op} eq 'call' && $m->{member} eq 'FileBreakpoint';
        my ($f, $line, $cond, $state) = @{ $m->{args} };
        push @c, "$line $cond $state" . ($f eq $file ? '' : " (in $f)");
    }
    return \@c;
}

# Where the last stop among $msgs is, as "FILE:LINE".
sub stop_place {
    my ($msgs) = @_;
    my ($stop) = grep { $_->{op} eq 'stop' } reverse @$msgs;
    return $stop ? "$stop->{file}:$stop->{line}" : 'no stop';
}

my $later = <<'PM';
package Later;
our $loaded = 1;
sub twice {
    my ($n) = @_;
    return $n * 2;
}
1;
PM

subtest 'set before the require: pending, armed when it compiles, then hit' => sub {
    my $gui = FakeGui->start(protocol => 2, files => { 'Later.pm' => $later }, script => <<'PL');
my $x = 1;
require "./Later.pm";
print Later::twice(21), "\n";
PL
    my $file = $gui->dir . '/Later.pm';
    $gui->next_stop;
    my @set;
    for my $line (5, 2, 3, 40) {
        $gui->command("b $file\0$line 1");
        push @set, @{ confirmations($gui->next_stop, $file) };
    }
    is_deeply \@set, ['5 1 pending', '2 1 pending', '3 1 pending', '40 1 pending'],
        'pending while the file is not compiled';
    $gui->command('c');
    my $stop = $gui->next_stop;
    is_deeply confirmations($stop, $file), ['2 1 armed', '3 1 refused line 3 has no statement',
        '5 1 armed', '40 1 refused past the end (7 lines)'],
        'armed or refused as the require compiled it';
    is stop_place($stop), './Later.pm:2', 'its file-level code stops (perl names it as required)';
    $gui->command('c');
    is stop_place($gui->next_stop), './Later.pm:5', 'then inside the sub';
    $gui->command('e $n');
    $gui->next_stop;
    is $gui->reply, "21\n", 'in the sub\'s frame';

    $gui->command("b $file\0005 \$n > 100");
    is_deeply confirmations($gui->next_stop, $file), ['5 $n > 100 armed'],
        'setting it again replaces the condition, on compiled code at once';
    $gui->command("B $file\0005");
    is_deeply confirmations($gui->next_stop, $file), ['5  cleared'], 'deleted';
    $gui->command("B $file\0005");
    is_deeply confirmations($gui->next_stop, $file), ['5  cleared'], 'deleting none is confirmed too';
    $gui->command("b $file\0004 1");
    $gui->next_stop;
    $gui->command("b $file\0002 1");
    $gui->next_stop;
    $gui->command("B $file\0*");
    is_deeply confirmations($gui->next_stop, $file), ['2  cleared', '4  cleared'],
        'B FILE\0* clears each of the file\'s breakpoints';
    $gui->command('e join(",", sort grep { !m{\ADevel/Perlscope} } keys %INC) . "|"'
        . ' . join(",", grep { exists $main::{$_} } qw(Cwd:: File::Spec::))');
    $gui->next_stop;
    is $gui->reply, "./Later.pm|\n", 'matching the names loaded no module, left no package';
    $gui->command('c');
    is $gui->next_stop->[-1]{line}, -1, 'nothing stops any more';
    $gui->command('q');
    $gui->wait_eof;
    is $gui->stdout, "42\n", 'the script ran as without breakpoints';
};

subtest 'breakpoints of the create answer hit while use compiles, before the first statement' => sub {
    my @bps;
    my $gui = FakeGui->start(protocol => 2, breakpoints => \@bps, files => { 'Early.pm' => <<'PM' },
package Early;
our $count = 0;
sub bump {
    $count++;
    return $count;
}
1;
PM
        script => <<'PL');
BEGIN { unshift @INC, '.' }
use Early;
BEGIN { Early::bump() }
print "count=$Early::count\n";
PL
    my $dir = $gui->dir;
    push @bps, map { { file => "$dir/$_->[0]", line => $_->[1], condition => $_->[2] } }
        ['Early.pm', 2, '1'], ['Early.pm', 4, '$count == 0'], ['Early.pm', 3, '1'],
        ['script.pl', 4, '1'];
    my $start = $gui->next_stop;
    is_deeply confirmations($start, "$dir/Early.pm"), [
        '2 1 pending', '4 $count == 0 pending', '3 1 pending', "4 1 pending (in $dir/script.pl)",
        '2 1 armed', '3 1 refused line 3 has no statement', '4 $count == 0 armed',
    ], 'all pending at the start, the module\'s armed or refused when use compiled it';
    is stop_place($start), 'Early.pm:2', 'the module\'s file-level code stops at use time';
    $gui->command('c');
    is stop_place($gui->next_stop), 'Early.pm:4', 'so does its sub called from a BEGIN block';
    $gui->command('c');
    my $stop = $gui->next_stop;
    is_deeply confirmations($stop, "$dir/script.pl"), ['4 1 armed'],
        'the script\'s own, once it has compiled';
    is stop_place($stop), 'script.pl:4', 'and hit at run time';
    $gui->command('c');
    $gui->next_stop;
    $gui->command('q');
    $gui->wait_eof;
    is $gui->stdout, "count=1\n", 'the script ran as without breakpoints';
};

subtest 'do FILE: armed before its code runs, every time it is run; do works as without them' => sub {
    my $gui = FakeGui->start(protocol => 2, files => { 'conf.pl' => <<'CONF' }, script => <<'PL');
package Conf;
our $runs = ($runs || 0) + 1;
sub get {
    return 42;
}
(1, 2, 3);
CONF
my @list = do "./conf.pl";
my $scalar = do "./conf.pl";
my $missing = do "./missing.pl";
print "@list|$scalar|", defined $missing ? 'defined' : 'undef', "|", ($! ? 'errno' : ''), "\n";
print Conf::get(), "\n";
PL
    my $file = $gui->dir . '/conf.pl';
    $gui->next_stop;
    $gui->command("b $file\0002 1");
    $gui->next_stop;
    $gui->command("b $file\0004 1");
    $gui->next_stop;
    $gui->command('c');
    my $stop = $gui->next_stop;
    is_deeply confirmations($stop, $file), ['2 1 armed', '4 1 armed'], 'armed when do compiled it';
    is stop_place($stop), './conf.pl:2', 'its file-level code stops';
    $gui->command('c');
    is stop_place($gui->next_stop), './conf.pl:2', 'again when it is run again';
    $gui->command('e $Conf::runs');
    $gui->next_stop;
    is $gui->reply, "1\n", 'in the second run (before its first statement)';
    $gui->command('c');
    is stop_place($gui->next_stop), './conf.pl:4', 'the sub of its second compilation stops';
    $gui->command('c');
    $gui->next_stop;
    $gui->command('q');
    $gui->wait_eof;
    is $gui->stdout, "1 2 3|3|undef|errno\n42\n", 'list and scalar results, a missing file as usual';
};

subtest 'files in load order, string evals last; source of -e and of an eval' => sub {
    my $gui = FakeGui->start(protocol => 2, e => 1, files => { 'part.pl' => "1;\n" },
        script => "use strict;\nrequire './part.pl';\neval qq{sub in_eval {\\n  7;\\n}\\n};\n"
                . "eval '2';\nmy \$end = 1;\n");
    $gui->next_stop;
    $gui->command('c 5');
    $gui->next_stop;
    $gui->command('files');
    $gui->next_stop;
    my @files = map { [split /\x1f/, $_, -1] } split /\x1e/, substr($gui->reply, 0, -1);
    my @names = map { $_->[0] } @files;
    is $names[0], '-e', 'the script first';
    my ($strict) = grep { $files[$_][1] eq 'strict.pm' } 0 .. $#files;
    my ($part) = grep { $names[$_] eq './part.pl' } 0 .. $#names;
    ok defined $strict && defined $part && $strict < $part, 'strict.pm (use) before part.pl (require)';
    is $files[$part][1], './part.pl', 'with its %INC key';
    is_deeply $files[-1], ['(eval 1)[-e:3]', ''], 'the eval that made a sub last, without a key';
    ok !grep(m{Devel/Perlscope}, @names), 'none of the debugger\'s own';

    for my $case (['-e', ['use strict;', "require './part.pl';"]],
                  ['(eval 1)[-e:3]', ['sub in_eval {', '  7;', '}']]) {
        my ($name, $first) = @$case;
        $gui->command("source $name");
        my @texts = map { $_->{args}[1] } grep { $_->{op} eq 'call' && $_->{member} eq 'SetLineText' }
            @{ $gui->next_stop };
        is_deeply [@texts[0 .. $#$first]], $first, "source $name";
    }
    $gui->command('q');
    $gui->wait_eof;
};

subtest 'a file name with a space, a colon, a tab and a byte that is not UTF-8' => sub {
    my $name = "odd name:\t\xe9.pl";
    my $gui = FakeGui->start(protocol => 2, files => { $name => "my \$z = 1;\n\$z++;\n1;\n" },
        script => "my \$x = 1;\nrequire \"./$name\";\n");
    my $file = $gui->dir . "/$name";
    $gui->next_stop;
    $gui->command("b $file\0002 1");
    is_deeply confirmations($gui->next_stop, $file), ['2 1 pending'], 'pending';
    $gui->command('c');
    my $stop = $gui->next_stop;
    is_deeply confirmations($stop, $file), ['2 1 armed'], 'armed under the same bytes';
    is stop_place($stop), "./$name:2", 'hit';
    $gui->command('files');
    $gui->next_stop;
    like $gui->reply, qr/\x1e\Q.\/$name\E\x1f\Q.\/$name\E\x1e/, 'listed';
    $gui->command('q');
    $gui->wait_eof;
};

subtest 'version 1 knows none of it' => sub {
    my $gui = FakeGui->start(script => "my \$x = 1;\n");
    $gui->next_stop;
    $gui->command('files');
    $gui->next_stop;
    is $gui->reply, "unknown command: files\n", 'files is an unknown command';
    $gui->command('e defined &CORE::GLOBAL::do ? 1 : 0');
    $gui->next_stop;
    is $gui->reply, "0\n", 'do is not taken over';
    $gui->command('q');
    $gui->wait_eof;
};

done_testing;
