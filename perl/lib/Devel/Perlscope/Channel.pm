# Devel::Perlscope::Channel: the JSON-lines channel between the debugger and one perlscope window.
# Finds or starts the window process, sends one request at a time and reads its answer, and arms
# signal-driven I/O so a running script notices the window's attention lines. It never decides what
# the debugger does with a command; it only moves messages and reports a broken channel by dying
# with a Devel::Perlscope::Channel::Broken object.
# The protocol is specified in docs/protocol.md; a change to it updates that file too.
package Devel::Perlscope::Channel;

use strict;
use warnings;

use Config ();
use Devel::Perlscope::Codec ();
use Fcntl ();
use POSIX ();
use Socket ();

# Part of the channel protocol: change both sides.
use constant {
    SPIN_TRIES => 200,   # non-blocking looks for an answer before a blocking read
    PROTOCOL        => 1,
    CLASS           => 'Perlscope.Document',
    MAX_WAIT_MS     => 60000,
    SERVER_FD       => 3,
    REGISTRATION    => 'perlscope/server',
    PROGRAM         => 'perlscope',
};

# The channel dies with one of these when the other side is gone or talks nonsense.
package Devel::Perlscope::Channel::Broken {
    sub new { my ($class, $why) = @_; return bless { why => $why }, $class }
    sub why { return $_[0]{why} }
}

# Opens the channel: PERLSCOPE_CONNECT=PATH connects to a listening window, otherwise a new window
# is started. Returns the channel, or (undef, reason) when there is none.
sub open_channel {
    my ($class) = @_;
    my ($sock, $err);
    if (defined(my $path = $ENV{PERLSCOPE_CONNECT})) {
        ($sock, $err) = _connect(_untaint($path));
    } else {
        my $program;
        ($program, $err) = _find_server();
        ($sock, $err) = _spawn($program) if defined $program;
    }
    return (undef, $err) unless $sock;
    my $self = bless { sock => $sock, buf => '', next_id => 0 }, $class;
    $self->_arm_attention;
    return $self;
}

sub _connect {
    my ($path) = @_;
    my $sock;
    socket($sock, Socket::AF_UNIX(), Socket::SOCK_STREAM(), 0)
        or return (undef, "cannot create a socket: $!");
    connect($sock, Socket::pack_sockaddr_un($path))
        or return (undef, "cannot connect to PERLSCOPE_CONNECT=$path: $!");
    return $sock;
}

# The window program: $PERLSCOPE_SERVER, else the registered path, else perlscope on PATH.
sub _find_server {
    if (defined(my $p = $ENV{PERLSCOPE_SERVER})) {
        return _untaint($p) if -f $p && -x _;
        return (undef, "PERLSCOPE_SERVER=$p is not an executable file");
    }
    my $data = defined $ENV{XDG_DATA_HOME} && length $ENV{XDG_DATA_HOME}
        ? $ENV{XDG_DATA_HOME} : (defined $ENV{HOME} ? "$ENV{HOME}/.local/share" : undef);
    if (defined $data && open(my $fh, '<', "$data/" . REGISTRATION)) {
        local $.;
        my ($path, $proto) = (undef, '');
        while (defined(my $line = <$fh>)) {
            $line =~ s/\r?\n\z//;
            if    ($line =~ /\Apath=(.+)\z/)     { $path = $1 }
            elsif ($line =~ /\Aprotocol=(.*)\z/) { $proto = $1 }
        }
        close $fh;
        return _untaint($path) if defined $path && $proto eq PROTOCOL && -f $path && -x _;
    }
    for my $dir (split /:/, defined $ENV{PATH} ? $ENV{PATH} : '') {
        my $p = (length $dir ? $dir : '.') . '/' . PROGRAM;
        return _untaint($p) if -f $p && -x _;
    }
    return (undef, 'cannot find the ' . PROGRAM . ' program (set PERLSCOPE_SERVER, '
        . 'or run "' . PROGRAM . ' --register")');
}

# Starts "perlscope --automation --channel-fd 3" as a grandchild in its own session, with one end
# of a socketpair on fd 3, and returns the other end.
sub _spawn {
    my ($program) = @_;
    my ($mine, $theirs);
    socketpair($mine, $theirs, Socket::AF_UNIX(), Socket::SOCK_STREAM(), Socket::PF_UNSPEC())
        or return (undef, "cannot create a socket pair: $!");
    STDOUT->flush if defined fileno STDOUT;     # nothing buffered may be written twice
    STDERR->flush if defined fileno STDERR;
    my $pid = fork;
    return (undef, "cannot fork: $!") unless defined $pid;
    if (!$pid) {
        close $mine;
        POSIX::setsid();
        POSIX::_exit(0) if fork;                # the window must not be the script's child
        open STDIN, '<', '/dev/null';
        open STDOUT, '>>', '/dev/null';
        open STDERR, '>&', \*STDOUT;
        POSIX::dup2(fileno $theirs, SERVER_FD) if fileno $theirs != SERVER_FD;
        # Keep this handle open until exec: freeing a handle on fd 3 would close fd 3.
        open(my $fd3, '+<&=', SERVER_FD) or POSIX::_exit(126);
        fcntl($fd3, Fcntl::F_SETFD(), 0);       # dup2 onto the same fd keeps close-on-exec
        $ENV{PATH} = '/usr/bin:/bin';           # taint mode refuses exec with the caller's PATH
        delete @ENV{qw(IFS CDPATH ENV BASH_ENV PERL5OPT PERL5DB PERLSCOPE_CONNECT)};
        eval { exec { $program } $program, '--automation', '--channel-fd', SERVER_FD };
        POSIX::_exit(127);                      # never fall back into the script or its END blocks
    }
    close $theirs;
    waitpid $pid, 0;
    return $mine;
}

# Signal-driven I/O: every line the window writes raises SIGURG, whose deferred ("safe") handler
# sets $DB::signal, so perl calls DB::DB at the next statement. SIGURG is ignored by default, which
# SIGIO is not. SA_RESTART keeps the script's own blocking reads from failing with EINTR.
# The signal for an answer can arrive after the answer was read; the handler therefore only
# raises $DB::signal while input is actually waiting.
sub _arm_attention {
    my ($self) = @_;
    my %signo;
    @signo{split ' ', $Config::Config{sig_name}} = split ' ', $Config::Config{sig_num};
    my $urg = $signo{URG} or return;
    my $handler = sub {
        local ($!, $^E);
        $DB::signal = 1 if $self->attention_due;
    };
    my $sa = POSIX::SigAction->new($handler, POSIX::SigSet->new, POSIX::SA_RESTART());
    $sa->safe(1);
    POSIX::sigaction($urg, $sa);
    my $s = $self->{sock};
    fcntl($s, Fcntl::F_SETOWN(), 0 + $$) or return;
    fcntl($s, Fcntl::F_SETSIG(), 0 + $urg) if defined &Fcntl::F_SETSIG;
    my $flags = fcntl($s, Fcntl::F_GETFL(), 0);
    fcntl($s, Fcntl::F_SETFL(), $flags | Fcntl::O_ASYNC()) if defined $flags;
    $self->{armed} = 1;
}

# Signal-driven I/O on or off. While the script stands still the module reads every line
# itself, so a signal for each of the window's answers would only cost time.
sub set_async {
    my ($self, $on) = @_;
    my $s = $self->{sock} or return;
    return unless $self->{armed};
    my $flags = fcntl($s, Fcntl::F_GETFL(), 0);
    return unless defined $flags;
    my $want = $on ? ($flags | Fcntl::O_ASYNC()) : ($flags & ~Fcntl::O_ASYNC());
    fcntl($s, Fcntl::F_SETFL(), $want) if $want != $flags;
}

# Closes this process's handle only: after a fork the parent keeps its session.
sub close_channel {
    my ($self) = @_;
    # Taken out first: the signal handler may run between these statements and look at it.
    my $s = $self->{sock};
    $self->{sock} = undef;
    close $s if $s;
}

sub create {
    my ($self) = @_;
    $self->_request({ op => 'create', class => CLASS, protocol => 0 + PROTOCOL });
    if (my $e = $self->{error}) {
        my $text = ref $e eq 'HASH' ? join(': ', grep { defined } @$e{qw(code message)}) : "$e";
        die Devel::Perlscope::Channel::Broken->new("the window refused the session: $text");
    }
}

sub get {
    my ($self, $member, $wait) = @_;
    # The answer holds whatever command is pending now: attention lines so far are answered.
    $self->{attention} = 0 if $member eq 'Command';
    my %req = (op => 'get', member => $member);
    $req{wait} = 0 + $wait if defined $wait;
    my $v = $self->_request(\%req);
    return defined $v ? _bytes($v) : '';
}

sub put {
    my ($self, $member, $value) = @_;
    return $self->_request({ op => 'put', member => $member, value => $value });
}

sub call {
    my ($self, $member, @args) = @_;
    my $v = $self->_request({ op => 'call', member => $member, args => \@args });
    return defined $v && !ref $v ? _bytes($v) : $v;
}

# The release is the last message; an answer lost because the window closed at once is fine.
sub release {
    my ($self) = @_;
    my $ok = eval { $self->_request({ op => 'release' }); 1 };
    $self->close_channel;
    return $ok;
}

# Reads and drops whatever lines have arrived (attention events) without blocking.
sub drain {
    my ($self) = @_;
    $self->{sock} or die Devel::Perlscope::Channel::Broken->new('closed');
    while ($self->_readable) {
        $self->_fill;
        $self->{buf} =~ s/\A(?:[^\n]*\n)+//;    # only answers carry an id, and none is due
    }
}

# True when an attention line came after the last poll of Command, or input is waiting: the
# command it announces has not been taken yet.
sub attention_due {
    my ($self) = @_;
    return 0 unless $self->{sock};
    return $self->{attention} || index($self->{buf}, "\n") >= 0 || $self->_readable;
}

sub _readable {
    my ($self) = @_;
    my $rin = '';
    vec($rin, fileno $self->{sock}, 1) = 1;
    my $n = select(my $rout = $rin, undef, undef, 0);
    return $n && $n > 0;
}

# Sends one request and returns the result of its answer. An error answer gives undef and is kept
# in $self->{error}; the channel stays usable. A broken channel dies with a Broken object.
sub _request {
    my ($self, $req) = @_;
    my $s = $self->{sock} or die Devel::Perlscope::Channel::Broken->new('closed');
    my $id = $self->{next_id}++;
    $req->{id} = $id;
    my $line = Devel::Perlscope::Codec::encode_line($req) . "\n";
    while (length $line) {
        my $n = send($s, $line, Socket::MSG_NOSIGNAL());
        if (!defined $n) {
            next if $!{EINTR};
            die Devel::Perlscope::Channel::Broken->new("$!");
        }
        substr($line, 0, $n, '');
    }
    while (1) {
        while ($self->{buf} =~ s/\A([^\n]*)\n//) {
            my $msg = Devel::Perlscope::Codec::decode_line($1);
            if (ref $msg ne 'HASH' || !defined $msg->{id}) {     # attention events and noise
                $self->{attention} = 1;
                next;
            }
            next unless $msg->{id} eq $id;
            $self->{error} = $msg->{error};
            return exists $msg->{result} ? $msg->{result} : undef;
        }
        $self->_fill;
    }
}

sub _fill {
    my ($self) = @_;
    # The window usually answers within a fraction of a millisecond: look for the answer a few
    # times before sleeping in the read, which saves a wake-up on every exchange of a stop.
    for (1 .. SPIN_TRIES) {
        my $n = recv($self->{sock}, my $chunk, 65536, Socket::MSG_DONTWAIT());
        if (defined $n && length $chunk) {
            $self->{buf} .= $chunk;
            return;
        }
        last if !defined $n && !$!{EAGAIN} && !$!{EWOULDBLOCK} && !$!{EINTR};
    }
    while (1) {
        my $n = sysread($self->{sock}, $self->{buf}, 65536, length $self->{buf});
        return if $n;
        next if !defined $n && $!{EINTR};
        die Devel::Perlscope::Channel::Broken->new(defined $n ? 'end of stream' : "$!");
    }
}

# Strings from the window carry bytes as code points 0-255; anything wider is kept as UTF-8.
sub _bytes {
    my ($s) = @_;
    $s = "$s";
    utf8::encode($s) unless utf8::downgrade($s, 1);
    return _untaint($s);
}

# Everything read from the window or the environment is tainted under -T; the debugger evaluates
# it on the user's behalf, so it is trusted as the user's own input.
sub _untaint {
    my ($s) = @_;
    ($s) = $s =~ /\A(.*)\z/s;
    return $s;
}

1;
