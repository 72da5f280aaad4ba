# Debugging over TCP (PERLSCOPE_CONNECT=tcp:HOST:PORT): the module connects, sends the token line
# of PERLSCOPE_TOKEN before anything else and is then served as over a Unix socket; a window that
# refuses the token leaves the script running without the debugger, with one line saying why.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/lib";
use File::Temp ();
use IO::Socket::IP ();
use POSIX ();
use Test::More;
use FakeGui;

alarm 300;

my $lib = "$FindBin::Bin/../lib";

sub can_listen {
    my ($address) = @_;
    return IO::Socket::IP->new(LocalHost => $address, LocalPort => 0, Listen => 1, Proto => 'tcp');
}

for my $address ('127.0.0.1', '::1') {
    subtest "a debug run over TCP on $address: the token first, then the session" => sub {
        plan skip_all => "cannot listen on $address here" unless can_listen($address);
        my $gui = FakeGui->start(tcp => $address, script => "my \$x = 1;\n\$x++;\nprint \"x=\$x\\n\";\n");
        my $first = $gui->next_stop;
        is $gui->token_line, '{"token":"' . FakeGui::TOKEN . '"}', 'the first line is the token';
        is $first->[0]{op}, 'create', 'then create';
        is_deeply $first->[-1], FakeGui::poll(), 'stopped at the first statement';
        is $gui->prop('CurrentLine'), 1, 'at line 1';
        $gui->command('n');
        is_deeply $gui->next_stop, FakeGui::stop_at(2), 'a step is served as over a Unix socket';
        $gui->command('q');
        $gui->wait_eof;
        is $gui->finish, 0, 'quit ends the script with status 0';
        is $gui->stderr, '', 'nothing on STDERR';
    };
}

# A window that refuses the token as perlscope does: the error line, the end of its stream, the
# rest of what the debugger sent read and dropped.
subtest 'a refused token: one line on STDERR and the script runs on' => sub {
    my $listen = can_listen('127.0.0.1') or plan skip_all => 'cannot listen on 127.0.0.1 here';
    my $dir = File::Temp::tempdir(CLEANUP => 1);
    my $pid = fork // die "fork: $!";
    if (!$pid) {
        $ENV{PERLSCOPE_CONNECT} = 'tcp:127.0.0.1:' . $listen->sockport;
        $ENV{PERLSCOPE_TOKEN} = 'not-the-token';
        open STDIN, '<', '/dev/null';
        open STDOUT, '>', "$dir/out";
        open STDERR, '>', "$dir/err";
        exec $^X, "-I$lib", '-d:Perlscope', '-e', 'print "ran\n"' or POSIX::_exit(121);
    }
    my $rin = '';
    vec($rin, fileno $listen, 1) = 1;
    ok select(my $rout = $rin, undef, undef, 30) > 0, 'the debugger connected';
    my $conn = $listen->accept or die "accept: $!";
    my $buf = '';
    sysread($conn, $buf, 65536, length $buf) until $buf =~ /\n/;
    like $buf, qr/\A\{"token":"not-the-token"\}\n/, 'it sent its token first';
    print $conn '{"error":{"code":"BadToken","message":"wrong token"},"id":null}' . "\n";
    shutdown $conn, 1;
    1 while sysread($conn, $buf, 65536);
    close $conn;
    waitpid $pid, 0;
    is $?, 0, 'exit status 0';
    my %out = map { open my $fh, '<', "$dir/$_" or die; local $/; ($_ => scalar <$fh> // '') } qw(out err);
    is $out{out}, "ran\n", 'the script ran';
    is $out{err}, "Devel::Perlscope: lost the perlscope window (the window ended the channel: "
        . "BadToken: wrong token); the script runs on without the debugger.\n", 'one line saying why';
};

done_testing;
