# Break: a script that runs freely (or through a call being stepped over) stops at its next
# statement once the window asks, and the script's own blocking reads are not disturbed.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/lib";
use Test::More;
use FakeGui;

alarm 300;

my $clear = FakeGui::clear_cmd();
my $poll = FakeGui::poll();
my $get = { op => 'get', member => 'Command' };

my $spin = <<'PL';
my $i = 0;
sub spin {
    while (1) {
        $i++;
    }
}
spin();
PL

# The same, with signal handlers of the script's own that a debugger might use to be woken.
my $own_handlers = <<'PL';
my $i = 0;
sub spin {
    while (1) {
        $i++;
        local $SIG{URG} = 'IGNORE';
    }
}
$SIG{URG} = sub { };
$SIG{IO} = 'IGNORE';
spin();
PL

# [name, commands: the last one sets the script running, script, the loop's lines]
my @cases = (
    ['an endless loop run with c', ['c'], $spin, '4'],
    ['an endless call stepped over with n', ['c 7', 'n'], $spin, '4'],
    ['a script with its own SIGURG and SIGIO handlers', ['c'], $own_handlers, '4|5|6'],
);
for my $case (@cases) {
    my ($name, $cmds, $script, $lines) = @$case;
    subtest $name => sub {
        my $gui = FakeGui->start(script => $script);
        $gui->next_stop;
        my @cmds = @$cmds;
        my $run = pop @cmds;
        for my $cmd (@cmds) {
            $gui->command($cmd);
            $gui->next_stop;
        }
        $gui->command($run);
        $gui->serve_for(0.3);
        $gui->command('break');
        # The wait of next_stop is generous (FakeGui::TIMEOUT); no timing is asserted.
        my $stop = $gui->next_stop;
        like $stop->[-2]{value}, qr/\A(?:$lines)\z/, 'stopped inside the loop';
        is_deeply $stop, [$get, $clear, FakeGui::at_line($stop->[-2]{value}), $poll], 'its messages';
        $gui->command('e $i > 0');
        $gui->next_stop;
        is $gui->reply, "1\n", 'the loop had run';
        $gui->command('T');
        is $gui->next_stop->[1]{args}[0], "main::spin()\x1emain\x1e", 'inside spin';
        $gui->command('break');
        is_deeply $gui->next_stop, [$clear, $poll], 'break while stopped changes nothing';
        $gui->command('q');
        $gui->wait_eof;
        is $gui->finish, 0, 'quit';
    };
}

subtest 'a command queued right after the previous one was fetched is not lost' => sub {
    my $gui = FakeGui->start(script => <<'PL');
for my $i (1 .. 3) {
    select undef, undef, undef, 0.1;
}
PL
    $gui->next_stop;
    $gui->command_after_fetch('break');
    $gui->command('c');
    is_deeply $gui->next_stop, [$clear, $get, $clear, FakeGui::at_line(2), $poll],
        'its attention arrived while the debugger was still busy; the break is taken';
    $gui->command('q');
    $gui->wait_eof;
};

subtest 'signals from the window do not break the script\'s own reads' => sub {
    my $gui = FakeGui->start(stdin_pipe => 1, script => <<'PL');
my $n = sysread(STDIN, my $buf, 100);
print defined $n ? "read $n\n" : "failed: $!\n";
my $line = <STDIN>;
print "line $line";
PL
    $gui->next_stop;
    $gui->command('c');
    $gui->serve_for(0.3);
    $gui->command('b 4 1');         # its signal arrives while the script waits in sysread
    $gui->serve_for(0.3);
    print { $gui->stdin } "hello\n";
    is_deeply $gui->serve_for(0.5), [$get, $clear, FakeGui::call_msg('BreakpointSet', 4, '1'),
        $get], 'the command was taken once the read returned; the script ran on';
    $gui->command('b? 1');          # now while it waits in readline
    $gui->serve_for(0.3);
    print { $gui->stdin } "world\n";
    is_deeply $gui->next_stop, [$get, $clear, FakeGui::put_msg('Reply', "1\n"), $get,
        FakeGui::at_line(4), $poll], 'taken after the readline returned, then the breakpoint';
    close $gui->stdin;
    $gui->command('c');
    $gui->next_stop;
    $gui->command('q');
    $gui->wait_eof;
    is $gui->stdout, "read 6\nline world\n", 'both reads got their data';
};

done_testing;
