# Version 2 of the channel protocol, the module's side: create asks for version 2 and falls back
# to version 1; each stop is one "stop" request with its reason and the values of the last
# request record; commands that do not run the script are followed by "next" with their reply
# or values; breakpoint conditions cannot wedge a run.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/lib";
use Test::More;
use FakeGui;

alarm 300;

sub stop_msg { { op => 'stop', file => 'script.pl', @_ } }
sub next_msg { { op => 'next', @_ } }

subtest 'create asks for version 2; a window that does not speak it gets version 1' => sub {
    my $create2 = { op => 'create', class => 'Perlscope.Document', protocol => 2,
                    script => 'script.pl' };
    # [window, the requests after the base directory up to the first wait for a command]
    my @cases = (
        ['version 2', 2, [stop_msg(line => 1, reason => 'start')]],
        ['version 1 (refuses 2)', 1,
         [FakeGui::script_name('script.pl'), FakeGui::at_line(1), FakeGui::poll()]],
        ['answers null', undef,
         [FakeGui::script_name('script.pl'), FakeGui::at_line(1), FakeGui::poll()]],
    );
    for my $case (@cases) {
        my ($name, $protocol, $stop) = @$case;
        my $gui = FakeGui->start(keep_watches => 1, protocol => $protocol, script => "my \$x = 1;\n");
        my @log = @{ $gui->next_stop };
        is_deeply shift(@log), { %$create2, pid => $gui->pid }, "$name: create names the script and pid";
        is_deeply shift(@log), { op => 'create', class => 'Perlscope.Document', protocol => 1 },
            "$name: asked again for version 1" if defined $protocol && $protocol == 1;
        is_deeply shift(@log), FakeGui::call_msg('SetBaseDirectory', $gui->dir), "$name: base directory";
        # Version 1 exchanges the watches record at each stop.
        splice @log, 2, 2 if @log > 3;
        is_deeply \@log, $stop, "$name: the first stop";
        $gui->command('q');
        $gui->wait_eof;
    }

    my $gui = FakeGui->start(protocol => 2, script => "my \$x = 1;\n", breakpoints => [
        { file => '/a/b.pm', line => 12, condition => '$n > 1' },
        { file => "caf\xc3\xa9.pl", line => 3, condition => '1' },
        { file => 'bad.pl', line => 'x' },
    ]);
    $gui->next_stop;
    $gui->command('e join ";", map { join ",", @$_{qw(file line condition)} } @DB::start_breakpoints');
    $gui->next_stop;
    is $gui->reply, "/a/b.pm,12,\$n > 1;caf\xc3\xa9.pl,3,1\n",
        'the breakpoints of the answer are kept for arming, as bytes; a bad one is left out';
    $gui->command('q');
    $gui->wait_eof;
};

subtest 'each stop is one request with its reason' => sub {
    my $gui = FakeGui->start(protocol => 2, script => <<'PL');
my $x = 1;
sub f { return $x }
$x++;
f();
warn "careful\n";
eval { die "inner\nline2\n" };
$x++;
$x++;
die "outer\nmore\n";
PL
    is_deeply $gui->next_stop->[-1], stop_msg(line => 1, reason => 'start'), 'the first stop';
    $gui->command('o die=1 evaldie=1 warn=1');
    is_deeply $gui->next_stop, [next_msg(reply => "ok\n")], 'a command\'s reply comes with next';
    # [command, the stop it leads to]
    my @steps = (
        ['s', stop_msg(line => 3, reason => 'step')],
        ['n', stop_msg(line => 4, reason => 'step')],
        ['s', stop_msg(line => 2, reason => 'step')],
        ['r', stop_msg(line => 5, reason => 'step', returned => "main::f\x1fvoid\x1f\x1e")],
        ['c', stop_msg(line => 5, reason => 'warn', message => "careful\n")],
        ['c', stop_msg(line => 6, reason => 'evaldie', message => "inner\nline2\n")],
        ['c', stop_msg(line => 7, reason => 'breakpoint', condition => '$x > 1')],
        ['c 8', stop_msg(line => 8, reason => 'target')],
        ['c', stop_msg(line => 9, reason => 'die', message => "outer\nmore\n")],
        ['c', stop_msg(line => -1, reason => 'end', status => 'STATUS', message => "outer\nmore\n")],
    );
    $gui->command('b 7 $x > 1');
    is_deeply $gui->next_stop, [FakeGui::call_msg('BreakpointSet', 7, '$x > 1'), next_msg()],
        'a command without a reply: its own calls, then next';
    my @seen;
    for my $step (@steps) {
        $gui->command($step->[0]);
        push @seen, $gui->next_stop;
    }
    $gui->command('q');
    is_deeply $gui->wait_eof, [{ op => 'release' }], 'q after the end releases';
    my $status = $gui->finish >> 8;
    ok $status, 'the die ended the script with a status';
    $steps[-1][1]{status} = $status;
    is_deeply $seen[$_], [$steps[$_][1]], "$steps[$_][0]: $steps[$_][1]{reason} at $steps[$_][1]{line}"
        for 0 .. $#steps;
};

subtest 'the end: the exit status, and the message of the die that ended it' => sub {
    # [name, script, commands before the run, message (undef: none)]
    my @cases = (
        ['exit 3', "my \$x = 1;\nexit 3;\n", [], undef],
        ['exit 0 after a caught die', "eval { die \"x\\n\" };\nexit 0;\n", [], undef],
        ['a die without its stop', "my \$x = 1;\ndie \"gone\\n\";\n", ['o die=0'], "gone\n"],
        ['an exception object', "my \$x = 1;\ndie { code => 7 };\n", ['o die=0'], '{"code" => 7}'],
        ['an END block changes the status', "END { \$? = 4 }\nmy \$x = 1;\n", [], undef],
        ['a require caught while compiling', "BEGIN { eval { require No::Such } }\nmy \$x = 1;\n",
         [], undef],
        ['the same, nothing runs', "BEGIN { eval { require No::Such } }\nsub f { }\n", undef, undef],
        ['does not compile', "my \$x = 1;\n1 +;\n", undef, qr/\Asyntax error at script\.pl line 2/],
    );
    for my $case (@cases) {
        my ($name, $script, $commands, $message) = @$case;
        my $gui = FakeGui->start(protocol => 2, script => $script);
        my $log = $gui->next_stop;
        for my $c ($commands ? (@$commands, 'c') : ()) {
            $gui->command($c);
            $log = $gui->next_stop;
        }
        my %stop = %{ $log->[-1] };
        $gui->command('q');
        $gui->wait_eof;
        my $status = $gui->finish >> 8;
        my $got_message = delete $stop{message};
        is_deeply \%stop, stop_msg(line => -1, reason => 'end', status => $status), "$name: status $status";
        if (ref $message) {
            like $got_message, $message, "$name: the message";
        } else {
            is $got_message, $message, "$name: " . (defined $message ? 'the message' : 'no message');
        }
    }
};

subtest 'the values of the last request come with each stop' => sub {
    my $gui = FakeGui->start(protocol => 2, script => "my \$x = 1;\n\$x++;\n\$x++;\n\$x++;\n");
    is_deeply $gui->next_stop->[-1], stop_msg(line => 1, reason => 'start'),
        'no request known yet: no values';
    $gui->set_watches("\x1e\$x\x1e\x1e");
    $gui->command('watches');
    is_deeply $gui->next_stop, [next_msg(values => "\x1eundef\x1e\x1e")],
        'watches: the request came with the command, its values go with next';
    $gui->command('s');
    is_deeply $gui->next_stop, [stop_msg(line => 2, reason => 'step', exprs => "\x1e\$x\x1e\x1e",
        values => "\x1e1\x1e\x1e")], 'the next stop echoes the request with its values';
    $gui->set_watches("\$x + 1\x1e\$x\t\@a\x1e\x1e\$0");
    $gui->command('s');
    is_deeply $gui->next_stop->[-1]{exprs}, "\x1e\$x\x1e\x1e",
        'the window\'s new expressions are not known before a watches';
    $gui->command('watches');
    is_deeply $gui->next_stop, [next_msg(values => "3\x1e2\t[]\x1e\x1escript.pl")], 'all four fields';
    for my $case (['e $x', "2\n"], ['e $x + ', qr/\Asyntax error/], ['frobnicate', "unknown command: frobnicate\n"]) {
        my ($cmd, $reply) = @$case;
        $gui->command($cmd);
        my $log = $gui->next_stop;
        is scalar @$log, 1, "$cmd: one request";
        ref $reply ? like($log->[0]{reply}, $reply, "$cmd: the reply with next")
                   : is_deeply($log->[0], next_msg(reply => $reply), "$cmd: the reply with next");
    }
    $gui->command('break');
    is_deeply $gui->next_stop, [next_msg()], 'break while stopped: nothing to do';
    $gui->command('c');
    is_deeply $gui->next_stop, [stop_msg(line => -1, reason => 'end', status => 0)],
        'the end evaluates nothing: the lists keep the last values';
    $gui->command('q');
    $gui->wait_eof;
};

subtest 'a breakpoint condition that does not end: a Break or the time limit stops there' => sub {
    my $loop = "my \$i = 0;\nwhile (1) {\n    \$i++;\n}\n";
    # [condition, Break sent once the condition runs]
    for my $case (['syswrite STDOUT, "in\n"; sleep 100', 1], ['syswrite STDOUT, "in\n"; 1 while 1', 1],
                  ['1 while 1', 0]) {
        my ($cond, $break) = @$case;
        my $name = ($break ? 'Break' : 'time limit') . ": $cond";
        my $gui = FakeGui->start(protocol => 2, script => $loop);
        $gui->next_stop;
        $gui->command("b 3 $cond");
        $gui->next_stop;
        $gui->command('c');
        if ($break) {
            my $until = time + $FakeGui::TIMEOUT;
            $gui->serve_for(0.02) until $gui->stdout =~ /in/ || time > $until;
            $gui->command('break');
        }
        my $log = $gui->next_stop;
        is_deeply $log->[-1], stop_msg(line => 3, reason => 'breakpoint', condition => $cond),
            "$name: the condition counts as true";
        # The evaluation takes the Break with get Command and put Command "".
        is scalar(grep { ($_->{member} // '') eq 'Command' && $_->{op} eq 'put' } @$log), $break,
            "$name: " . ($break ? 'the Break was taken by the evaluation' : 'no Break taken');
        $gui->command('B 3');
        $gui->next_stop;
        $gui->command('s');
        is_deeply $gui->next_stop->[-1], stop_msg(line => 3, reason => 'step'), "$name: the run goes on";
        $gui->command('q');
        $gui->wait_eof;
    }
};

subtest 'Break while the script runs stops with reason break' => sub {
    my $gui = FakeGui->start(protocol => 2, script => "my \$i = 0;\nwhile (1) {\n    \$i++;\n}\n");
    $gui->next_stop;
    $gui->command('c');
    $gui->serve_for(0.3);
    $gui->command('break');
    my $log = $gui->next_stop;
    is $log->[-1]{reason}, 'break', 'the reason';
    like $log->[-1]{line}, qr/\A[23]\z/, 'in the loop';
    $gui->command('q');
    $gui->wait_eof;
};

done_testing;
