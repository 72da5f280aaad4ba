# The window's stop options (command "o": uncaught die, die inside eval, warn) and evaluations
# that cannot wedge the run: automatic ones stop by themselves, the user's end with a Break.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/lib";
use Test::More;
use FakeGui;

alarm 300;

my $script = <<'PL';
my $x = 1;
warn "careful\n";
eval { die "inner\n" };
print "after: $@";
die "outer\n";
PL

subtest 'the options choose where the script stops' => sub {
    # [options, the lines of the stops after the first, each run on with c]
    my @cases = (
        ['die=1 evaldie=0 warn=0', [5, -1]],
        ['die=0 evaldie=0 warn=0', [-1]],
        ['die=1 evaldie=1 warn=1', [2, 3, 5, -1]],
        ['evaldie=1 die=0', [3, -1]],
        ['warn=1', [2, 5, -1]],
    );
    for my $case (@cases) {
        my ($opts, $lines) = @$case;
        my $gui = FakeGui->start(script => $script);
        $gui->next_stop;
        $gui->command("o $opts");
        $gui->next_stop;
        is $gui->reply, "ok\n", "$opts: accepted";
        my @seen;
        for (@$lines) {
            $gui->command('c');
            my $stop = $gui->next_stop;
            push @seen, $stop->[-2]{value};
        }
        is_deeply \@seen, $lines, "$opts: the stops";
        $gui->command('c');
        $gui->wait_eof;
        $gui->finish;
        is $gui->stderr, "careful\nouter\n", "$opts: the warning and the die reach STDERR as usual";
        is $gui->stdout, "after: inner\n", "$opts: the eval caught its die";
    }
};

subtest 'a stop at a die inside eval shows the message; a bad option changes nothing' => sub {
    my $gui = FakeGui->start(script => $script);
    $gui->next_stop;
    for my $bad (['o die=2', "bad option: die=2\n"], ['o loud=1', "unknown option: loud\n"],
                 ['o evaldie=1 what', "bad option: what\n"]) {
        $gui->command($bad->[0]);
        $gui->next_stop;
        is $gui->reply, $bad->[1], "$bad->[0] is refused";
    }
    $gui->command('c');
    is $gui->next_stop->[-2]{value}, 5, 'still only the uncaught die stops';
    $gui->command('q');
    $gui->wait_eof;

    $gui = FakeGui->start(script => $script);
    $gui->next_stop;
    $gui->command('o evaldie=1');
    $gui->next_stop;
    $gui->command('c');
    is $gui->next_stop->[-2]{value}, 3, 'stopped at the die inside eval, before it unwinds';
    $gui->command('e $@');
    $gui->next_stop;
    is $gui->reply, "inner\\n\n", '$@ holds the message being thrown';
    $gui->command('q');
    $gui->wait_eof;
};

subtest 'with warn on, the script\'s own handlers still run as without the debugger' => sub {
    my $gui = FakeGui->start(script => <<'PL');
$SIG{__WARN__} = sub { print "W: @_" };
warn "one\n";
eval { die "two\n" };
PL
    $gui->next_stop;
    $gui->command('o warn=1 evaldie=0');
    $gui->next_stop;
    $gui->command('c');
    is $gui->next_stop->[-2]{value}, -1, 'no stop: the script took warn over';
    $gui->command('c');
    $gui->wait_eof;
    $gui->finish;
    is $gui->stdout, "W: one\n", 'its handler got the warning';
};

subtest 'the automatic evaluations of a stop: each has its own second and its own error' => sub {
    my $gui = FakeGui->start(keep_watches => 1, script => <<'PL');
use Time::HiRes ();
package Endless; sub TIESCALAR { bless [] } sub FETCH { 1 while 1 }
package Dies; sub TIESCALAR { bless [] } sub FETCH { die "no value\n" }
package main;
my $x = 2;
tie my $endless, 'Endless';
tie our $dies, 'Dies';
our $plain = 'p';
sub busy { my $until = Time::HiRes::time() + $_[0]; 1 while Time::HiRes::time() < $until; $_[1] }
$x++;
$x++;
$x++;
PL
    my $stop = $gui->next_stop;
    until ($stop->[-4]{value} == 10) {
        $gui->command('s');
        $stop = $gui->next_stop;
    }
    # Two expressions of 0.6 s each run to their ends, though the two take more than a second;
    # a read of a variable whose tie never returns is stopped. (Within the stop's budget of
    # evaluation time, whole seconds of which have 2 s at least.)
    $gui->set_watches("\x1e\x1ebusy(0.6, 'one')\tbusy(0.6, 'two')\t\$x\t\$endless\x1e");
    $gui->command('s');
    is_deeply $gui->next_stop->[-2],
        FakeGui::put_msg('Watches', "\x1e\x1eone\ttwo\t3\t(stopped after 1 s)\x1e"),
        'values, and the stopped text';
    # Variables read together: one that dies is shown with its error, the others with their values.
    $gui->set_watches("\x1e\x1e\$main::plain\t\$main::dies\t\$0\t\$main::plain\x1e");
    $gui->command('s');
    like $gui->next_stop->[-2]{value}, qr/\A\x1e\x1ep\tno value\t\S*script\.pl\tp\x1e\z/,
        'an error among values';
    $gui->command('q');
    $gui->wait_eof;
};

subtest 'automatic evaluations stop by themselves; the run goes on' => sub {
    my $gui = FakeGui->start(keep_watches => 1, script => "my \$x = 1;\n\$x++;\n\$x++;\n");
    $gui->next_stop;
    $gui->set_watches("\x1e\$SIG{ALRM} = 'IGNORE'\t1 while 1\t\$x\x1e\x1e");
    $gui->command('s');
    my $stop = $gui->next_stop;
    is_deeply $stop->[-2], FakeGui::put_msg('Watches', "\x1eIGNORE\t(stopped after 1 s)\t1\x1e\x1e"),
        'the endless watch shows the stopped text, even after one that took the alarm; the next one its value';
    $gui->set_watches("\x1e\x1e\x1e");
    for my $e ('1 while 1', '%h = (1, 2); 1 while 1', '@a = (1); 1 while 1', 'eval { 1 while 1 }') {
        $gui->command("e $e");
        $gui->next_stop;
        is $gui->reply, "(stopped after 1 s)\n", "e $e";
    }
    $gui->command('s');
    is $gui->next_stop->[-4]{value}, 3, 'the next stop works';
    $gui->command('e $x');
    $gui->next_stop;
    is $gui->reply, "2\n", 'and evaluates';
    $gui->command('q');
    $gui->wait_eof;
};

subtest 'a Break ends the user\'s evaluations, which answer "interrupted"' => sub {
    my $gui = FakeGui->start(script => "my \$x = 1;\n\$x++;\n\$x++;\n\$x++;\n");
    $gui->next_stop;
    $gui->command('s');
    $gui->next_stop;
    $gui->command('s');
    $gui->next_stop;
    $gui->command('x 1 while 1');
    $gui->serve_for(0.3);
    $gui->command('break');
    $gui->next_stop;
    my ($file) = $gui->reply =~ /\A(.*)\n\z/;
    open my $fh, '<', $file or die "$file: $!";
    is do { local $/; <$fh> }, "interrupted\n", 'the console statement';
    $gui->set_watches("1 while 1\x1e\x1e\x1e");
    $gui->command('watches');
    $gui->serve_for(0.3);
    $gui->command('break');
    is_deeply $gui->next_stop->[-2], FakeGui::put_msg('Watches', "interrupted\x1e\x1e\x1e"),
        'the Evaluate dialog\'s expression';
    $gui->set_watches("\x1e\x1e\x1e");
    $gui->command('s');
    is $gui->next_stop->[-2]{value}, 4, 'the run goes on';
    $gui->command('q');
    $gui->wait_eof;
};

done_testing;
