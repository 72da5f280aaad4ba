# Forked children: the parent names each child to its window (Forked); with the window's option
# on (command "o", key fork; on at start) a child starts a window of its own, announces its
# parent there and stops at its first statement after the fork, with the parent's breakpoints;
# with it off the child runs free. The child's window is a second fake window, reached through
# t/lib/relay-perlscope, which the module starts as it starts a window from a terminal.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/lib";
use Test::More;
use FakeGui;

alarm 300;

my $relay = FakeGui::stand_in('relay-perlscope');

# The parent's window, with the child's window listening for the window program it starts.
sub start_pair {
    my ($script, $child_protocol) = @_;
    my $child = FakeGui->listen_window(protocol => $child_protocol || 2);
    my $gui = FakeGui->start(script => $script, protocol => 2,
        env => { PERLSCOPE_SERVER => $relay, PERLSCOPE_RELAY => $child->path });
    $gui->next_stop;
    return ($gui, $child);
}

# The line a stop reported last among requests, whatever form the stop took.
sub stop_line {
    my ($requests) = @_;
    for my $r (reverse @$requests) {
        return $r->{line} if $r->{op} eq 'stop';
        return $r->{value} if $r->{op} eq 'put' && ($r->{member} // '') eq 'CurrentLine';
    }
    return undef;
}

sub create_of { (grep { $_->{op} eq 'create' } $_[0]->log)[0] }

# Runs a session with c until it has ended and releases it with q.
sub run_to_end {
    my ($gui) = @_;
    for (1 .. 10) {
        $gui->command('c');
        last if (stop_line($gui->next_stop) // 0) == -1;
    }
    $gui->command('q');
    $gui->wait_eof;
}

my $forking = <<'PL';
my $pid = fork;
if (!$pid) {
    my $in_child = 1;
    print "child\n";
    exit 0;
}
waitpid $pid, 0;
print "parent $?\n";
PL

subtest 'a child of fork gets a window of its own and stops there with the breakpoints' => sub {
    my ($gui, $child) = start_pair($forking);
    for my $cmd ('b 4 1', 'b 8 1') {
        $gui->command($cmd);
        $gui->next_stop;
    }
    $gui->command('c');
    $child->accept_window;
    is stop_line($child->next_stop), 2, 'the child stops at its first statement after the fork';
    my $create = create_of($child);
    is $create->{parent}, $gui->pid, 'its create names the parent';
    ok $create->{pid} && $create->{pid} != $gui->pid, 'and its own process id';
    $child->command('c');
    is stop_line($child->next_stop), 4, 'the kept breakpoint stops the child';
    # Once its first stop has named the file, the window learns the child's breakpoints.
    is_deeply [grep { $_->[0] =~ /Breakpoint/ } $child->calls],
        [['AllBreakpointsCleared'], ['BreakpointSet', 4, '1'], ['BreakpointSet', 8, '1']],
        'it confirms the breakpoints it kept to its window';
    run_to_end($child);

    is stop_line($gui->next_stop), 8, 'the parent runs on to its own breakpoint';
    is_deeply [grep { $_->[0] eq 'Forked' } $gui->calls], [['Forked', $create->{pid}]],
        'the parent named the child to its window';
    run_to_end($gui);
    is $gui->stdout, "child\nparent 0\n", 'both ran';
    is $gui->stderr, '', 'nothing on STDERR';
};

subtest 'a breakpoint kept in another file is confirmed by its name and stops the child' => sub {
    my $script = <<'PL';
require './Part.pm';
my $pid = fork;
if (!$pid) {
    part();
    exit 0;
}
waitpid $pid, 0;
PL
    my $child = FakeGui->listen_window(protocol => 2);
    my $gui = FakeGui->start(script => $script, protocol => 2,
        files => { 'Part.pm' => "sub part {\n    return 1;\n}\n1;\n" },
        env => { PERLSCOPE_SERVER => $relay, PERLSCOPE_RELAY => $child->path });
    $gui->next_stop;
    $gui->command('c 2');
    $gui->next_stop;
    $gui->command("b ${\$gui->dir}/Part.pm\0002 1");
    $gui->next_stop;
    $gui->command('c');
    $child->accept_window;
    is stop_line($child->next_stop), 3, 'the child stops after the fork';
    $child->command('c');
    my $stop = $child->next_stop;
    is_deeply [@{ $stop->[-1] }{qw(file line)}], ['./Part.pm', 2], 'and at the breakpoint in Part.pm';
    is_deeply [grep { $_->[0] =~ /Breakpoint/ } $child->calls],
        [['AllBreakpointsCleared'], ['FileBreakpoint', './Part.pm', 2, '1', 'armed']],
        'confirmed to its window by the name perl has for the file';
    run_to_end($child);
    run_to_end($gui);
};

subtest 'with fork=0 the child runs free' => sub {
    my ($gui, $child) = start_pair($forking);
    $gui->command('o fork=0');
    $gui->next_stop;
    is $gui->reply, "ok\n", 'the option is taken';
    $gui->command('b 4 1');
    $gui->next_stop;
    $gui->command('c');
    # The parent waited for the child, which ran to its end without a window.
    is stop_line($gui->next_stop), -1, 'the parent ends; the child did not stop at line 4';
    ok !$child->connected_within(0), 'no window was started for the child';
    is scalar(grep { $_->[0] eq 'Forked' } $gui->calls), 1, 'the parent still names the child';
    $gui->command('q');
    $gui->wait_eof;
    is $gui->stdout, "child\nparent 0\n", 'both ran';
};

subtest 'under a parent window of version 1 the child runs free, unnamed' => sub {
    my $gui = FakeGui->start(script => $forking);
    $gui->next_stop;
    for my $cmd ('b 3 1', 'b 8 1') {
        $gui->command($cmd);
        $gui->next_stop;
    }
    $gui->command('c');
    is_deeply $gui->next_stop, FakeGui::stop_at(8),
        'the parent stops at its breakpoint; the child did not stop at line 3';
    $gui->command('c');
    is_deeply $gui->next_stop, FakeGui::stop_at(-1), 'only the parent reports its end';
    $gui->command('q');
    $gui->wait_eof;
    ok !grep({ $_->[0] eq 'Forked' } $gui->calls), 'no Forked for a window of version 1';
    is $gui->stdout, "child\nparent 0\n", 'both ran';
    is $gui->stderr, '', 'the child left quietly';
};

subtest 'a child without a window of version 2 runs free' => sub {
    my ($gui, $child) = start_pair($forking, 1);
    $gui->command('b 4 1');
    $gui->next_stop;
    $gui->command('c');
    $child->accept_window;
    $child->wait_eof;
    is_deeply [map { $_->{op} eq 'create' ? "create $_->{protocol}" : $_->{op} } $child->log],
        ['create 2', 'create 1', 'release'], 'a version-1 window: asked, then released';
    is stop_line($gui->next_stop), -1, 'the child did not stop at line 4; the parent ends';
    $gui->command('q');
    $gui->wait_eof;
    is $gui->stdout, "child\nparent 0\n", 'both ran';
    is $gui->stderr, '', 'quietly';

    $gui = FakeGui->start(script => $forking, protocol => 2,
        env => { PERLSCOPE_SERVER => '/nonexistent/perlscope' });
    $gui->next_stop;
    $gui->command('c');
    is stop_line($gui->next_stop), -1, 'no window program: the parent ends';
    $gui->command('q');
    $gui->wait_eof;
    is $gui->stdout, "child\nparent 0\n", 'both ran';
    like $gui->stderr, qr{\ADevel::Perlscope: forked child \d+: PERLSCOPE_SERVER=/nonexistent/perlscope is not an executable file; the child runs without the debugger\.\n\z},
        'the child says why, once';
};

subtest 'a child forked by the console runs free, out of the parent\'s stop' => sub {
    my ($gui, $child) = start_pair("my \$x = 1;\nprint \"end\\n\";\n");
    $gui->command('x my $p = fork; waitpid $p, 0 if $p; print $p ? "parent\n" : "child\n"');
    $gui->next_stop;
    like $gui->reply, qr/\S/, 'the console answered';
    $gui->command('e 6 * 7');
    $gui->next_stop;
    is $gui->reply, "42\n", 'the parent\'s stop goes on undisturbed';
    $gui->command('c');
    is stop_line($gui->next_stop), -1, 'and the parent ends';
    $gui->command('q');
    $gui->wait_eof;
    ok !$child->connected_within(0), 'no window was started for the child';
    is scalar(grep { $_->[0] eq 'Forked' } $gui->calls), 0, 'a child of an evaluation is not named: it has no window';
};

subtest 'forks the override does not see are followed at the child\'s next statement' => sub {
    # [name, the statement that forks on line 1; the child's exit code is 0]
    my @cases = (
        ['CORE::fork', 'my $pid = CORE::fork;'],
        ['open of "-|"', 'my $pid = open(my $fh, "-|") // die;'],
        ['the script\'s own CORE::GLOBAL::fork',
            'BEGIN { *CORE::GLOBAL::fork = sub { CORE::fork } } my $pid = fork;'],
    );
    for my $case (@cases) {
        my ($name, $fork) = @$case;
        my ($gui, $child) = start_pair("$fork\nif (!\$pid) {\n    exit 0;\n}\n"
            . "waitpid \$pid, 0;\nprint \"parent \$?\\n\";\n");
        $gui->command('n');
        $child->accept_window;
        is stop_line($child->next_stop), 2, "$name: the child stops at line 2";
        is create_of($child)->{parent}, $gui->pid, "$name: its create names the parent";
        is stop_line($gui->next_stop), 2, "$name: the parent's step ends there too";
        run_to_end($child);
        run_to_end($gui);
        is $gui->stdout, "parent 0\n", "$name: the parent saw the child end";
    }
};

done_testing;
