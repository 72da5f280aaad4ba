# The life of a session: the start sequence, replies to unknown commands, the end of the
# program, quitting, an uncaught die, and taint mode.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/lib";
use Test::More;
use FakeGui;

alarm 300;      # the last resort; every wait of FakeGui has its own deadline

my $script = <<'PL';
use strict;
our $g = 7;
INIT { $g = 8 }
my $x = 1;
END { print "end block ran\n" }
print "x=$x\n";
exit 3;
PL

subtest 'start sequence, unknown command, end of program, q' => sub {
    # A window of version 1 refuses version 2, and the session is then version 1 throughout.
    my $gui = FakeGui->start(script => $script, protocol => 1);
    is_deeply $gui->next_stop, [
        { op => 'create', class => 'Perlscope.Document', protocol => 2, script => 'script.pl',
          pid => $gui->pid },
        { op => 'create', class => 'Perlscope.Document', protocol => 1 },
        FakeGui::call_msg('SetBaseDirectory', $gui->dir),
        FakeGui::script_name('script.pl'),
        FakeGui::at_line(2),
        FakeGui::poll(),
    ], 'create, base directory, then name and line of the first statement (not the INIT block)';

    $gui->command('frobnicate 12');
    is_deeply $gui->next_stop, [FakeGui::clear_cmd(),
        FakeGui::put_msg('Reply', "unknown command: frobnicate 12\n"), FakeGui::poll()],
        'an unknown command is answered and ignored';

    $gui->command('c');
    is_deeply $gui->next_stop, FakeGui::stop_at(-1), 'the end of the program is line -1';
    is $gui->stdout, "x=1\nend block ran\n", 'the script ran to its end, END blocks included';

    $gui->command('e $main::g');
    $gui->next_stop;
    is $gui->reply, "7\n", 'values can still be read after the end';

    $gui->command('q');
    is_deeply $gui->wait_eof, [FakeGui::clear_cmd(), { op => 'release' }], 'q releases the document';
    is $gui->finish >> 8, 3, 'the script keeps its own exit status';
    is $gui->stderr, '', 'nothing on STDERR';
};

subtest 'an execution command at the end also ends the session' => sub {
    my $gui = FakeGui->start(script => "print qq{hi\\n};\n");
    $gui->next_stop;
    $gui->command('c');
    is_deeply $gui->next_stop, FakeGui::stop_at(-1), 'ended';
    $gui->command('s');
    is_deeply $gui->wait_eof, [FakeGui::clear_cmd(), { op => 'release' }], 'released';
    is $gui->finish, 0, 'exit status 0';
};

subtest 'a script that never runs a statement still names itself' => sub {
    for my $case (['no statement at run time', "sub f { 1 }\n", 0], ['does not compile', "1 +;\n", 255]) {
        my ($name, $text, $status) = @$case;
        my $gui = FakeGui->start(script => $text);
        is_deeply [@{ $gui->next_stop }[2 .. 4]],
            [FakeGui::script_name('script.pl'), FakeGui::at_line(-1), FakeGui::poll()],
            "$name: ended at once";
        $gui->command('q');
        $gui->wait_eof;
        is $gui->finish >> 8, $status, "$name: exit status";
    }
};

subtest 'q in the middle: exit 0, debugging off, END blocks run' => sub {
    my $gui = FakeGui->start(script => <<'PL');
END { print "end\n"; $DB::single = 1; my $y = 2; }
print "before\n";
print "after\n";
exit 5;
PL
    $gui->next_stop;
    $gui->command('s');
    $gui->next_stop;
    $gui->command('q');
    is_deeply $gui->wait_eof, [FakeGui::clear_cmd(), { op => 'release' }], 'released, no more stops';
    is $gui->finish, 0, 'exit status 0';
    is $gui->stdout, "before\nend\n", 'the rest of the script did not run; its END block did';
};

subtest 'an uncaught die stops where it happens' => sub {
    my $gui = FakeGui->start(script => <<'PL');
sub risky {
    my $secret = shift;
    die "broken: $secret\n" if $secret > 1;
}
eval { risky(2) };
risky(3);
print "not reached\n";
PL
    $gui->next_stop;
    $gui->command('c');
    is_deeply $gui->next_stop, FakeGui::stop_at(3), 'stopped at the die that nothing catches';
    my @cases = (['e $secret', "3\n"], ['e $@', "broken: 3\\n\n"], ['e $_[0]', "3\n"]);
    for my $case (@cases) {
        $gui->command($case->[0]);
        $gui->next_stop;
        is $gui->reply, $case->[1], "$case->[0] in the dying frame";
    }
    $gui->command('c');
    is_deeply $gui->next_stop, FakeGui::stop_at(-1), 'then the program ends';
    $gui->command('q');
    $gui->wait_eof;
    is $gui->finish >> 8, 255, 'with the status of the die';
    is $gui->stderr, "broken: 3\n", 'and its message';
};

# The stops of a run that steps with s to its end, with the window's Variables list asking for
# $x at every stop (the real window always asks for something): [line, file] each.
sub stepped_stops {
    my ($script) = @_;
    my $gui = FakeGui->start(script => $script);
    $gui->set_watches("\x1e\x1e\$x\x1e");
    my @stops = ([$gui->next_stop->[-2]{value}, 'script.pl']);
    my $file = 'script.pl';
    while ($stops[-1][0] != -1 && @stops < 20) {
        $gui->command('s');
        my $stop = $gui->next_stop;
        $file = $_->{value} for grep { ($_->{member} // '') eq 'ScriptName' } @$stop;
        push @stops, [$stop->[-2]{value}, $file];
    }
    $gui->command('q');
    $gui->wait_eof;
    return \@stops;
}

subtest 'a die that nothing catches stops at its statement, also when stepped onto' => sub {
    my @cases = (
        ['at file level', "my \$x = 1;\ndie \"boom\\n\";\n", [1, 2, 2, -1]],
        ['in an END block', "my \$x = 1;\nEND {\n    my \$y = 2;\n    die \"in end\\n\";\n}\n",
            [1, 3, 4, 4, -1]],
    );
    for my $case (@cases) {
        my ($name, $script, $lines) = @$case;
        is_deeply stepped_stops($script), [map { [$_, 'script.pl'] } @$lines],
            "$name: every stop in the script, the die's once before and once as it dies";
    }
    my $gui = FakeGui->start(script => $cases[1][1]);
    $gui->next_stop;
    $gui->command('c');
    is_deeply $gui->next_stop, FakeGui::stop_at(4), 'run with c: the die in END stops at its line';
    $gui->command('c');
    is_deeply $gui->next_stop, FakeGui::stop_at(-1), 'then the program ends, with no stop at line 0';
    $gui->command('q');
    $gui->wait_eof;
    open my $stderr, '>&', \*STDERR or die;
    open STDERR, '>', '/dev/null' or die;
    system $^X, '-e', $cases[1][1];
    open STDERR, '>&', $stderr or die;
    is $gui->finish >> 8, $? >> 8, 'the exit status is the one perl gives without the debugger';
};

subtest 'the script\'s own die and warn handlers run as without the debugger' => sub {
    my $script = <<'PL';
$SIG{__WARN__} = sub { print "W: @_" };
$SIG{__DIE__} = sub { print "D: @_" };
warn "w1\n";
eval { die "d1\n" };
{
    local $SIG{__DIE__} = sub { print "L: @_" };
    eval { die "d2\n" };
}
die "d3\n";
PL
    my $gui = FakeGui->start(script => $script);
    $gui->next_stop;
    $gui->command('c');
    is_deeply $gui->next_stop, FakeGui::stop_at(-1), 'no stop: the script took die over';
    $gui->command('q');
    $gui->wait_eof;
    is $gui->finish >> 8, 255, 'died';
    is $gui->stdout, "W: w1\nD: d1\nL: d2\nD: d3\n", 'each handler saw its own';
    is $gui->stderr, "d3\n", 'and the message';
};

subtest 'taint mode' => sub {
    my $gui = FakeGui->start(script => "my \$t = 5;\nprint qq{t=\$t\\n};\n", perl_opts => ['-T']);
    is_deeply $gui->next_stop->[-2], FakeGui::at_line(1), 'started';
    $gui->command('s');
    $gui->next_stop;
    $gui->command('e $t * 2');
    $gui->next_stop;
    is $gui->reply, "10\n", 'evaluation works on the window\'s (tainted) text';
    $gui->command('x print "out $t\n"');
    $gui->next_stop;
    chomp(my $file = $gui->reply);
    open my $fh, '<', $file or die "$file: $!";
    is do { local $/; <$fh> }, "out 5\n", 'so does the console';
    $gui->command('c');
    $gui->next_stop;
    $gui->command('q');
    $gui->wait_eof;
    is $gui->finish, 0, 'clean exit';
    is $gui->stdout, "t=5\n", 'output';
};

done_testing;
