# Finding and starting the window, losing it, and a script's alarm during a stop.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/lib";
use Cwd ();
use File::Temp ();
use Test::More;
use FakeGui;

alarm 300;

my $lib = Cwd::abs_path("$FindBin::Bin/../lib");

# The stand-in window.
my $fake = FakeGui::stand_in('fake-perlscope');

subtest 'the window killed: the script runs to its end with one warning' => sub {
    for my $when ('while stopped', 'while running') {
        my $gui = FakeGui->start(script => <<'PL');
for my $k (1 .. 3) { select undef, undef, undef, 0.1 }
print "done\n";
PL
        $gui->next_stop;
        if ($when eq 'while running') {
            $gui->command('c');
            $gui->serve_for(0.1);
        }
        $gui->kill_window;
        is $gui->finish, 0, "$when: exit status 0";
        is $gui->stdout, "done\n", "$when: ran to its end";
        like $gui->stderr, qr/\ADevel::Perlscope: lost the perlscope window \([^)]+\); the script runs on without the debugger\.\n\z/,
            "$when: one warning";
    }
};

subtest 'an alarm of the script does not fire during a stop' => sub {
    my $gui = FakeGui->start(script => <<'PL');
$SIG{ALRM} = sub { die "alarm fired\n" };
alarm 1;
my $x = 1;
alarm 0;
print "no alarm\n";
PL
    $gui->next_stop;
    $gui->command('c 4');
    $gui->next_stop;
    $gui->serve_for(1.5);
    $gui->command('e $x + 1');
    $gui->next_stop;
    is $gui->reply, "2\n", 'the stop was served';
    $gui->command('c');
    is_deeply $gui->next_stop, FakeGui::stop_at(-1), 'ended normally';
    $gui->command('q');
    $gui->wait_eof;
    is $gui->stdout, "no alarm\n", 'the alarm was held while stopped';
};

# Runs a script with -d:Perlscope, the given environment and perl options, without
# PERLSCOPE_CONNECT; returns (exit status, stdout, stderr).
sub run_debugged {
    my ($env, @opts) = @_;
    my %env = %$env;
    my $dir = File::Temp::tempdir(CLEANUP => 1);
    open my $fh, '>', "$dir/s.pl" or die;
    print $fh "print qq{pid \$\$\\n};\n";
    close $fh;
    my $pid = fork // die;
    if (!$pid) {
        delete @ENV{qw(PERLSCOPE_CONNECT PERLSCOPE_SERVER PERLSCOPE_TOKEN)};
        $ENV{XDG_DATA_HOME} = "$dir/empty";
        $ENV{PATH} = "$dir/empty";
        @ENV{keys %env} = values %env;
        chdir $dir;
        open STDOUT, '>', "$dir/out";
        open STDERR, '>', "$dir/err";
        exec $^X, @opts, "-I$lib", '-d:Perlscope', 's.pl';
    }
    waitpid $pid, 0;
    my $status = $?;
    my %out;
    for my $f ('out', 'err') {
        open my $in, '<', "$dir/$f" or die;
        local $/;
        $out{$f} = <$in>;
    }
    return ($status, $out{out}, $out{err}, $dir);
}

subtest 'no window found: one clear error and the script runs' => sub {
    my @cases = (
        ['nothing registered, nothing on PATH', {},
            qr/cannot find the perlscope program \(set PERLSCOPE_SERVER, or run "perlscope --register"\)/],
        ['PERLSCOPE_SERVER not executable', { PERLSCOPE_SERVER => '/nonexistent/perlscope' },
            qr{PERLSCOPE_SERVER=/nonexistent/perlscope is not an executable file}],
        ['nothing listening at PERLSCOPE_CONNECT', { PERLSCOPE_CONNECT => '/nonexistent/sock' },
            qr{cannot connect to PERLSCOPE_CONNECT=/nonexistent/sock: }],
        ['tcp: without PERLSCOPE_TOKEN', { PERLSCOPE_CONNECT => 'tcp:127.0.0.1:9' },
            qr{PERLSCOPE_CONNECT=tcp:127\.0\.0\.1:9 needs PERLSCOPE_TOKEN, the token that perlscope --listen printed}],
        ['tcp: without a port', { PERLSCOPE_CONNECT => 'tcp:localhost', PERLSCOPE_TOKEN => 'ab' },
            qr{PERLSCOPE_CONNECT=tcp:localhost is not tcp:HOST:PORT}],
    );
    for my $case (@cases) {
        my ($name, $env, $error) = @$case;
        my ($status, $out, $err) = run_debugged($env);
        is $status, 0, "$name: exit status 0";
        like $out, qr/\Apid \d+\n\z/, "$name: the script ran";
        like $err, qr/\ADevel::Perlscope: $error[^\n]*; the script runs without the debugger\.\n\z/,
            "$name: one error line";
    }
};

subtest 'the window is started: from PERLSCOPE_SERVER, the registration, PATH' => sub {
    my $reg = File::Temp::tempdir(CLEANUP => 1);
    mkdir "$reg/perlscope";
    open my $fh, '>', "$reg/perlscope/server" or die;
    print $fh "path=$fake\nprotocol=1\n";
    close $fh;
    my $bin = File::Temp::tempdir(CLEANUP => 1);
    symlink $fake, "$bin/perlscope" or die;
    my $own_session = (split ' ', do { open my $st, '<', '/proc/self/stat' or die; local $/; <$st> })[5];
    my @cases = (
        ['PERLSCOPE_SERVER', { PERLSCOPE_SERVER => $fake }],
        ['registration', { XDG_DATA_HOME => $reg }],
        ['PATH', { PATH => "$bin:/usr/bin:/bin" }],
    );
    for my $case (@cases) {
        my ($name, $env) = @$case;
        my $log = File::Temp->new;
        my ($status, $out, $err) = run_debugged({ %$env, FAKE_PERLSCOPE_LOG => "$log" });
        my ($pid) = $out =~ /\Apid (\d+)\n\z/;
        is $status, 0, "$name: exit status 0";
        ok $pid, "$name: the script ran";
        is $err, '', "$name: nothing on STDERR";
        my $seen = do { local $/; <$log> };
        my ($session) = $seen =~ s/^session=(\d+)\n//m ? ($1) : ();
        my ($parent) = $seen =~ s/^parent=(\d+)\n//m ? ($1) : ();
        $seen =~ s/^env [^\n]*\n//mg;
        is $seen, join('', map { "$_\n" } 'args=--automation --channel-fd 3', 'stdin=/dev/null',
            'fd 3 socket=1', 'create ', 'call SetBaseDirectory',
            'put ScriptName', 'put CurrentLine', 'get Watches', 'put Watches', 'get Command', 'put Command',
            'put CurrentLine', 'get Command', 'put Command', 'release '),
            "$name: started as --automation --channel-fd 3; a whole session";
        isnt $session, $own_session, "$name: the window has a session of its own";
        isnt $parent, $pid, "$name: the window is not the script's child";
    }
};

subtest 'the window gets the user\'s environment, under taint mode too' => sub {
    my $bin = File::Temp::tempdir(CLEANUP => 1);
    # A relative directory makes PATH insecure for taint mode's exec.
    my %env = (PATH => "$bin:bin:/usr/bin:/bin", IFS => " \t", CDPATH => '/tmp');
    for my $opts ([], ['-T']) {
        my $name = @$opts ? 'taint mode' : 'plain';
        my $log = File::Temp->new;
        my ($status, $out, $err) = run_debugged({ %env, PERLSCOPE_SERVER => $fake,
            FAKE_PERLSCOPE_LOG => "$log" }, @$opts);
        is $status, 0, "$name: exit status 0";
        is $err, '', "$name: nothing on STDERR";
        my %seen = do { local $/; <$log> } =~ /^env (\w+)=([^\n]*)$/mg;
        is_deeply { map { $_ => $seen{$_} } keys %env }, \%env, "$name: PATH, IFS and CDPATH as they were";
    }
};

done_testing;
