# FakeGui: plays the perlscope window's side of the channel for the tests of Devel::Perlscope.
# It listens on a private Unix socket, runs "perl -d:Perlscope" on a small script with
# PERLSCOPE_CONNECT, answers requests as the document would (pending command, properties, calls)
# and records every request it receives. Every wait has a deadline, so a test fails, never hangs.
package FakeGui;

use strict;
use warnings;

use Cwd ();
use File::Spec ();
use File::Temp ();
use File::Basename ();
use IO::Handle ();
use IO::Socket::UNIX ();
use JSON::PP ();
use POSIX ();
use Socket ();
use Time::HiRes ();

our $TIMEOUT = 30;          # seconds for any single wait
use constant POLL_MS => 60000;
use constant TOKEN => '0123456789abcdef' x 2;    # PERLSCOPE_TOKEN of a window on TCP

# The window writes UTF-8: a byte string of the debugger goes out as its bytes' code points.
my $json = JSON::PP->new->utf8->canonical;
my $lib = Cwd::abs_path(File::Spec->catdir(File::Basename::dirname(File::Spec->rel2abs(__FILE__)), "..", "..", "lib"));

my %canonical = map { lc($_) => $_ } qw(ScriptName CurrentLine Command Watches Reply
    BreakpointSet BreakpointCleared AllBreakpointsCleared SetLineText SetLineCount
    SetBaseDirectory ShowCallStack NewTempFile);

# start(script => TEXT [, name => 'script.pl', e => 1, args => [...], perl_opts => [...],
#       env => {...}, files => { name => TEXT }, stdin_pipe => 1, wrap => [...], relative_lib => 1,
#       protocol => 1 or 2, breakpoints => [{ file, line, condition }...])
# With e => 1 the script is passed with -e instead of as a file; the script's STDIN is /dev/null
# unless stdin_pipe gives a pipe whose writing end is $gui->stdin; wrap is a command that runs
# perl (a profiler, for the benchmarks); relative_lib gives perl the module's directory relative
# to the script's. protocol => 2 is a window of version 2 (create answers with breakpoints),
# protocol => 1 one of version 1 (refuses 2); without it create is answered null.
sub start {
    my ($class, %o) = @_;
    my $dir = Cwd::abs_path(File::Temp::tempdir('perlscope-t-XXXXXX', TMPDIR => 1, CLEANUP => 1));
    my $path = "$dir/gui.sock";
    my $listen = $o{tcp} ? _listen_tcp($o{tcp}, \$path)
        : IO::Socket::UNIX->new(Local => $path, Listen => 1, Type => Socket::SOCK_STREAM())
        or die "listen $path: $!";
    my $name = $o{name} || 'script.pl';
    my %files = (%{ $o{files} || {} }, $o{e} ? () : ($name => $o{script}));
    for my $f (keys %files) {
        open my $fh, '>', "$dir/$f" or die "$f: $!";
        print $fh $files{$f};
        close $fh;
    }
    my $inc = $o{relative_lib} ? File::Spec->abs2rel($lib, $dir) : $lib;
    my @cmd = (@{ $o{wrap} || [] }, $^X, "-I$inc", @{ $o{perl_opts} || [] }, '-d:Perlscope',
               $o{e} ? ('-e', $o{script}) : $name, @{ $o{args} || [] });
    my ($in_r, $in_w);
    if ($o{stdin_pipe}) { pipe($in_r, $in_w) or die "pipe: $!" }
    my $started_at = Time::HiRes::time();
    my $pid = fork // die "fork: $!";
    if (!$pid) {
        chdir $dir or POSIX::_exit(120);
        $ENV{PERLSCOPE_CONNECT} = $path;
        $ENV{PERLSCOPE_TOKEN} = TOKEN if $o{tcp};
        $ENV{$_} = $o{env}{$_} for keys %{ $o{env} || {} };
        if ($in_r) { close $in_w; open STDIN, '<&', $in_r } else { open STDIN, '<', '/dev/null' }
        open STDOUT, '>', "$dir/stdout";
        open STDERR, '>', "$dir/stderr";
        exec @cmd or POSIX::_exit(121);
    }
    close $in_r if $in_r;
    $in_w->autoflush(1) if $in_w;
    my $self = $class->_new(dir => $dir, pid => $pid, started_at => $started_at, stdin => $in_w,
        listen => $listen, keep_watches => $o{keep_watches},
        protocol => $o{protocol}, breakpoints => $o{breakpoints});
    $self->{sock} = $self->_accept;
    return $self;
}

sub _new {
    my ($class, %fields) = @_;
    return bless {
        sock => undef, buf => '', log => [], mark => 0, pending => '', parked => undef, eof => 0,
        props => {}, calls => [], watches => '', temp_files => [], status => undef, %fields,
    }, $class;
}

# A second window, for a process the test does not start (a forked child): it listens at
# ->path, which t/lib/relay-perlscope joins to the channel of the window program Devel::Perlscope
# starts; ->accept_window takes that connection, and the window is then driven as any other.
# Options: keep_watches and protocol as for start.
sub listen_window {
    my ($class, %o) = @_;
    my $dir = Cwd::abs_path(File::Temp::tempdir('perlscope-t-XXXXXX', TMPDIR => 1, CLEANUP => 1));
    my $path = "$dir/window.sock";
    my $listen = IO::Socket::UNIX->new(Local => $path, Listen => 1, Type => Socket::SOCK_STREAM())
        or die "listen $path: $!";
    return $class->_new(dir => $dir, path => $path, listen => $listen, keep_watches => $o{keep_watches},
        protocol => $o{protocol});
}

sub path { $_[0]{path} }

# A copy of the stand-in program t/lib/NAME that runs with this perl whatever PATH the script
# gives it; removed at the end of the test.
sub stand_in {
    my ($name) = @_;
    my $dir = File::Temp::tempdir(CLEANUP => 1);
    open my $in, '<', File::Spec->catfile(File::Basename::dirname(File::Spec->rel2abs(__FILE__)), $name)
        or die "$name: $!";
    my $text = do { local $/; <$in> };
    $text =~ s/\A#![^\n]*/#!$^X/;
    open my $out, '>', "$dir/$name" or die "$dir/$name: $!";
    print $out $text;
    close $out;
    chmod 0755, "$dir/$name";
    return "$dir/$name";
}

sub accept_window {
    my ($self) = @_;
    $self->{sock} = $self->_accept;
    return $self;
}

# Whether a window program connected to this listening window within $seconds.
sub connected_within {
    my ($self, $seconds) = @_;
    my $rin = '';
    vec($rin, fileno $self->{listen}, 1) = 1;
    return select(my $rout = $rin, undef, undef, $seconds) > 0;
}

sub dir { $_[0]{dir} }
sub pid { $_[0]{pid} }
sub started_at { $_[0]{started_at} }   # Time::HiRes::time() just before perl was started
sub stdin { $_[0]{stdin} }      # the script's STDIN with stdin_pipe => 1

sub _accept {
    my ($self) = @_;
    my $rin = '';
    vec($rin, fileno $self->{listen}, 1) = 1;
    select(my $rout = $rin, undef, undef, $TIMEOUT) > 0
        or die "the debugger did not connect within $TIMEOUT s: " . $self->stderr;
    return $self->{listen}->accept;
}

# All requests since start, without their ids.
sub log { @{ $_[0]{log} } }

# Requests since the last call of next_stop, wait_for or command.
# The requests since the last call. The watch exchange that follows every stop's CurrentLine
# (get Watches, put Watches) is left out unless the session was started with keep_watches, so
# that the other tests compare only what their commands cause.
sub since_mark {
    my ($self) = @_;
    my @r = @{ $self->{log} }[ $self->{mark} .. $#{ $self->{log} } ];
    $self->{mark} = @{ $self->{log} };
    return \@r if $self->{keep_watches};
    my @kept;
    for (my $i = 0; $i < @r; $i++) {
        if (($r[$i]{member} // '') eq 'CurrentLine' && $r[$i]{op} eq 'put' && $i + 2 < @r + 0
            && ($r[$i + 1]{member} // '') eq 'Watches' && $r[$i + 1]{op} eq 'get'
            && ($r[$i + 2]{member} // '') eq 'Watches' && $r[$i + 2]{op} eq 'put') {
            push @kept, $r[$i];
            $i += 2;
            next;
        }
        push @kept, $r[$i];
    }
    return \@kept;
}

# Serves requests until the debugger parks a long poll of Command (or the channel ends);
# returns the requests that came meanwhile.
sub next_stop {
    my ($self) = @_;
    $self->pump(sub { $self->{parked} || $self->{eof} }, 'a long poll of Command');
    return $self->since_mark;
}

# Serves requests for a while (the script runs meanwhile); returns the requests that came.
sub serve_for {
    my ($self, $seconds) = @_;
    my $until = Time::HiRes::time() + $seconds;
    local $self->{tick} = 0.02;
    $self->pump(sub { $self->{eof} || Time::HiRes::time() >= $until }, 'nothing');
    return $self->since_mark;
}

# Serves requests until the channel ends; returns the requests that came meanwhile.
sub wait_eof {
    my ($self) = @_;
    $self->pump(sub { $self->{eof} }, 'the end of the channel');
    return $self->since_mark;
}

# Queues a command as the document does: only once the previous one was fetched; a parked long
# poll gets it at once, otherwise it waits as pending and an attention line tells the debugger.
sub command {
    my ($self, $text) = @_;
    $self->pump(sub { $self->{pending} eq '' }, "the debugger to fetch '$self->{pending}'");
    $self->since_mark;
    if (defined(my $id = delete $self->{parked})) {
        # A version-2 stop or next takes the command with its answer; a poll has to clear it.
        return $self->_answer($id, $self->_taken($text)) if delete $self->{parked_v2};
        $self->{pending} = $text;
        $self->_answer($id, $text);
    } else {
        $self->{pending} = $text;
        $self->_write({ event => 'attention' });
    }
}

# Queues $text the moment the debugger has fetched the current command, right after the answer:
# the quickest a user can be.
sub command_after_fetch { $_[0]{next_command} = $_[1] }

sub reply { $_[0]{props}{Reply} }
sub prop { $_[0]{props}{$_[1]} }
sub set_watches { $_[0]{watches} = $_[1] }
sub calls { @{ $_[0]{calls} } }

# Serves requests until $done->() is true.
sub pump {
    my ($self, $done, $what) = @_;
    my $deadline = Time::HiRes::time() + $TIMEOUT;
    until ($done->()) {
        die "channel closed while waiting for $what\n" if $self->{eof};
        my $left = $deadline - Time::HiRes::time();
        die "timed out waiting for $what; stderr: " . $self->stderr if $left <= 0;
        $left = $self->{tick} if $self->{tick} && $left > $self->{tick};
        my $rin = '';
        vec($rin, fileno $self->{sock}, 1) = 1;
        next unless select(my $rout = $rin, undef, undef, $left) > 0;
        my $n = sysread($self->{sock}, $self->{buf}, 65536, length $self->{buf});
        if (!$n) { $self->{eof} = 1; next }
        while ($self->{buf} =~ s/\A([^\n]*)\n//) {
            my ($text, $msg) = ($1, $json->decode($1));
            # The token line of a TCP connection is no request.
            if (!exists $msg->{op} && exists $msg->{token}) { $self->{token_line} //= $text; next }
            $self->_handle($msg);
        }
    }
}

sub _handle {
    my ($self, $msg) = @_;
    my %rec = %$msg;
    my $id = delete $rec{id};
    push @{ $self->{log} }, \%rec;
    my $op = $msg->{op};
    my $member = defined $msg->{member} ? ($canonical{lc $msg->{member}} || $msg->{member}) : '';
    if ($op eq 'create') {
        # Without the protocol option: null to any create, which a debugger takes for version 1.
        my $speaks = $self->{protocol};
        return $self->_answer($id, undef) if !$speaks || $msg->{protocol} == 1;
        return $self->_answer($id, { protocol => 2, breakpoints => $self->{breakpoints} || [] })
            if $speaks == 2 && $msg->{protocol} == 2;
        return $self->_write({ id => $id, error => { code => 'BadRequest',
            message => "unsupported protocol (this server speaks 1)" } });
    }
    if ($op eq 'stop' || $op eq 'next') {
        $self->{props}{Reply} = $msg->{reply} if exists $msg->{reply};
        $self->{props}{Watches} = $msg->{values} if exists $msg->{values};
        if ($self->{pending} eq '') {
            $self->{parked_v2} = 1;
            return $self->{parked} = $id;
        }
        my $text = $self->{pending};
        $self->{pending} = '';
        return $self->_answer($id, $self->_taken($text));
    }
    if ($op eq 'release') {
        $self->_answer($id, undef);
        close $self->{sock};
        $self->{eof} = 1;
        return;
    }
    if ($op eq 'get') {
        if ($member eq 'Command') {
            return $self->{parked} = $id if defined $msg->{wait} && $self->{pending} eq '';
            return $self->_answer($id, $self->{pending});
        }
        return $self->_answer($id, $self->{watches}) if $member eq 'Watches';
        return $self->_answer($id, $self->{props}{$member});
    }
    if ($op eq 'put') {
        $self->{props}{$member} = $msg->{value};
        $self->{pending} = $msg->{value} if $member eq 'Command';
        $self->_answer($id, undef);
        if ($member eq 'Command' && $msg->{value} eq '' && defined $self->{next_command}) {
            $self->{pending} = delete $self->{next_command};
            $self->_write({ event => 'attention' });
        }
        return;
    }
    if ($op eq 'call') {
        push @{ $self->{calls} }, [$member, @{ $msg->{args} }];
        if ($member eq 'NewTempFile') {
            my ($fh, $name) = File::Temp::tempfile('psc-XXXXXX', DIR => $self->{dir});
            close $fh;
            push @{ $self->{temp_files} }, $name;
            return $self->_answer($id, $name);
        }
        return $self->_answer($id, undef);
    }
    $self->_answer($id, undef);
}

sub _answer {
    my ($self, $id, $result) = @_;
    $self->_write({ id => $id, result => $result });
}

# The result of a version-2 stop or next that hands over $text: "watches" brings the request.
sub _taken {
    my ($self, $text) = @_;
    return { command => $text, $text eq 'watches' ? (request => $self->{watches}) : () };
}

sub _write {
    my ($self, $msg) = @_;
    return if $self->{eof};
    my $line = $json->encode($msg) . "\n";
    send($self->{sock}, $line, Socket::MSG_NOSIGNAL());
}

# Closes the window's end, as when the window is killed.
sub kill_window {
    my ($self) = @_;
    close $self->{sock};
    $self->{eof} = 1;
}

# From the first stop: sets breakpoints with the commands given ("b LINE COND"), each of them
# confirmed, continues to the end of the script, quits and waits for it to exit (for the
# benchmarks). Dies when a breakpoint is not confirmed or the script stops before its end.
sub run_past_breakpoints {
    my ($self, @commands) = @_;
    $self->next_stop;
    for my $cmd (@commands) {
        $self->command($cmd);
        my $confirm = $self->next_stop;
        die "breakpoint not confirmed: $cmd\n"
            unless grep { ($_->{member} || '') eq 'BreakpointSet' } @$confirm;
    }
    $self->command('c');
    my $end = $self->next_stop;
    die "stopped before the end\n" unless $end->[-2]{value} == -1;
    $self->command('q');
    $self->wait_eof;
    $self->finish;
}

# Waits for the debugged script to exit; returns its exit status ($? form).
sub finish {
    my ($self) = @_;
    return $self->{status} if defined $self->{status};
    my $deadline = Time::HiRes::time() + $TIMEOUT;
    while (Time::HiRes::time() < $deadline) {
        my $r = waitpid($self->{pid}, POSIX::WNOHANG());
        return $self->{status} = $? if $r == $self->{pid};
        Time::HiRes::sleep(0.02);
    }
    die "the script did not end within $TIMEOUT s\n";
}

sub _slurp {
    my ($file) = @_;
    open my $fh, '<', $file or return '';
    local $/;
    my $text = <$fh>;
    return defined $text ? $text : '';
}

sub stdout { _slurp("$_[0]{dir}/stdout") }
sub stderr { _slurp("$_[0]{dir}/stderr") }

# With tcp => ADDRESS the window listens on TCP there ('127.0.0.1', '::1') at a free port, and
# the debugger gets PERLSCOPE_CONNECT=tcp:ADDRESS:PORT and PERLSCOPE_TOKEN=TOKEN; token_line is
# the first line it sent.
sub token_line { $_[0]{token_line} }

sub _listen_tcp {
    my ($address, $path) = @_;
    require IO::Socket::IP;
    my $listen = IO::Socket::IP->new(LocalHost => $address, LocalPort => 0, Listen => 1,
        Proto => 'tcp') or return undef;
    $$path = 'tcp:' . ($address =~ /:/ ? "[$address]" : $address) . ':' . $listen->sockport;
    return $listen;
}

sub DESTROY {
    my ($self) = @_;
    return if defined $self->{status} || !$self->{pid};
    local $?;       # at the test's end: its exit status is the test's, not the killed script's
    kill 'KILL', $self->{pid};
    waitpid $self->{pid}, 0;
}

# Expected request lists, for comparing whole messages.
sub clear_cmd  { { op => 'put', member => 'Command', value => '' } }
sub poll       { { op => 'get', member => 'Command', wait => POLL_MS } }
sub at_line    { { op => 'put', member => 'CurrentLine', value => $_[0] } }
sub script_name { { op => 'put', member => 'ScriptName', value => $_[0] } }
sub call_msg   { my ($m, @a) = @_; { op => 'call', member => $m, args => \@a } }
sub put_msg    { { op => 'put', member => $_[0], value => $_[1] } }

# The requests of a stop at $line after a command was taken: clear, [ScriptName], line, poll.
sub stop_at {
    my ($line, $file) = @_;
    return [clear_cmd(), (defined $file ? script_name($file) : ()), at_line($line), poll()];
}

1;
