# Devel::Perlscope::Channel: the JSON-lines channel between the debugger and one perlscope window.
# Connects to a listening window or has Devel::Perlscope::Launch start one, sends one request at a
# time and reads its answer, and arms signal-driven I/O so a running script notices the window's
# attention lines. It uses perl's own Socket, Fcntl and POSIX libraries through
# Devel::Perlscope::Native, never their modules, so it loads no Perl code the script may use. It
# never decides what the debugger does with a command; it only moves messages and reports a broken
# channel by dying with a Devel::Perlscope::Channel::Broken object.
# The protocol is specified in docs/protocol.md; a change to it updates that file too.
package Devel::Perlscope::Channel;

# strict and all warnings: the bits the pragmas set, set without loading them
BEGIN { $^H |= 0x602; ${^WARNING_BITS} = "\x55" x 32 }

require Devel::Perlscope::Codec;
require Devel::Perlscope::Native;

BEGIN {
    my %constant = (
        SPIN_TRIES      => 200,     # non-blocking looks for an answer before a blocking read
        # The attention signal is SIGRTMAX minus this: a real-time signal, which a script does
        # not take for its own as it may take SIGURG or SIGIO.
        SIGNAL_BELOW_MAX => 7,
        # Part of the channel protocol: change both sides.
        PROTOCOL        => 1,       # every window speaks it; the registration file names it
        PROTOCOL_V2     => 2,       # asked for first: one exchange per stop (see stop)
        CLASS           => 'Perlscope.Document',
        MAX_WAIT_MS     => 60000,
    );
    # Constant subs, made as the constant pragma makes them.
    $Devel::Perlscope::Channel::{$_} = \$constant{$_} for keys %constant;
}

sub _socket { Devel::Perlscope::Native::value('Socket', $_[0]) }
sub _fcntl  { Devel::Perlscope::Native::value('Fcntl', $_[0]) }
sub _posix  { Devel::Perlscope::Native::value('POSIX', $_[0]) }

# The channel dies with one of these when the other side is gone or talks nonsense.
package Devel::Perlscope::Channel::Broken {
    sub new { my ($class, $why) = @_; return bless { why => $why }, $class }
    sub why { return $_[0]{why} }
}

# Opens the channel: PERLSCOPE_CONNECT=PATH (a Unix socket) or tcp:HOST:PORT connects to a
# listening window, otherwise a new window is started. Returns the channel, or (undef, reason)
# when there is none.
sub open_channel {
    my ($class) = @_;
    my ($sock, $err);
    if (defined(my $path = $ENV{PERLSCOPE_CONNECT})) {
        ($sock, $err) = _connect(untaint($path));
    } else {
        Devel::Perlscope::Native::load_own('Devel/Perlscope/Launch.pm');
        ($sock, $err) = Devel::Perlscope::Launch::start_window();
    }
    return (undef, $err) unless $sock;
    return bless { sock => $sock, buf => '', next_id => 0, nosignal => _socket('MSG_NOSIGNAL'),
        dontwait => _socket('MSG_DONTWAIT') }, $class;
}

# The socket library's constants for a stream socket between two processes, or nothing.
sub unix_stream {
    my ($unix, $stream) = (_socket('AF_UNIX'), _socket('SOCK_STREAM'));
    return defined $unix && defined $stream && defined _socket('MSG_NOSIGNAL')
        && defined _socket('MSG_DONTWAIT') ? ($unix, $stream) : ();
}

# Whether the system call that just failed was interrupted by a signal. EINTR is looked up at the
# first failure, so a session whose calls do not fail needs nothing of POSIX before its first
# stop; $! stays the call's error.
sub _interrupted {
    my $errno = $! + 0;
    my $eintr = _posix('EINTR');
    $! = $errno;
    return defined $eintr && $errno == $eintr;
}

sub _connect {
    my ($path) = @_;
    if ($path =~ /\Atcp:/) {
        Devel::Perlscope::Native::load_own('Devel/Perlscope/Tcp.pm');
        return _connect_tcp($path);
    }
    my ($unix, $stream) = unix_stream() or return (undef, "perl's Socket library is missing");
    my $sock;
    socket($sock, $unix, $stream, 0) or return (undef, "cannot create a socket: $!");
    connect($sock, Devel::Perlscope::Native::fn('Socket', 'pack_sockaddr_un')->($path))
        or return (undef, "cannot connect to PERLSCOPE_CONNECT=$path: $!");
    return $sock;
}

# Flushes STDOUT and STDERR, as IO::Handle's flush does, by setting $| for a moment.
sub flush_std {
    for my $fh (\*STDOUT, \*STDERR) {
        next unless defined fileno $fh;
        my $was = select $fh;
        my $autoflush = $|;
        $| = 1;
        $| = $autoflush;
        select $was;
    }
}

# Signal-driven I/O on or off; returns whether it was on. While the script stands still the
# module reads every line itself, so a signal for each of the window's answers would only cost
# time; an evaluation turns it on so that a Break can end it. The socket's flags are read once:
# only this sets them (a forked child closes its copy without touching them), so a switch that
# changes nothing costs no system call.
sub set_async {
    my ($self, $on) = @_;
    my $s = $self->{sock} or return 0;
    if ($on && !defined $self->{armed}) {
        Devel::Perlscope::Native::load_own('Devel/Perlscope/Attention.pm');
        $self->_arm_attention;
    }
    return 0 unless $self->{armed};
    my $flags = $self->{flags};
    if (!defined $flags) {
        $flags = fcntl($s, $self->{getfl}, 0);
        return 0 unless defined $flags;
        $self->{flags} = $flags;
    }
    my $want = $on ? ($flags | $self->{async}) : ($flags & ~$self->{async});
    $self->{flags} = $want if $want != $flags && fcntl($s, $self->{setfl}, $want);
    return ($flags & $self->{async}) ? 1 : 0;
}

# Closes this process's handle only: after a fork the parent keeps its session.
sub close_channel {
    my ($self) = @_;
    # Taken out first: the signal handler may run between these statements and look at it.
    my $s = $self->{sock};
    $self->{sock} = undef;
    close $s if $s;
}

# Creates the document, in version 2 when the window speaks it: a window that refuses version 2
# (BadRequest) is asked again for version 1, and one that answers as a version-1 window does
# (null) is spoken to in version 1 too. %fields are create's optional fields of version 2
# besides script and pid ("parent"). Returns the breakpoints a version-2 window remembers, as
# { file, line, condition } (bytes), for the debugger to arm as their files compile.
sub create {
    my ($self, %fields) = @_;
    my $r = $self->_request({ op => 'create', class => CLASS, protocol => 0 + PROTOCOL_V2,
        script => "$0", pid => 0 + $$, %fields });
    my $e = $self->{error};
    if (ref $e eq 'HASH' && defined $e->{code} && $e->{code} eq 'BadRequest') {
        $r = $self->_request({ op => 'create', class => CLASS, protocol => 0 + PROTOCOL });
        $e = $self->{error};
    }
    die Devel::Perlscope::Channel::Broken->new('the window refused the session: ' . _error_text($e))
        if $e;
    $self->{version} = ref $r eq 'HASH' && defined $r->{protocol}
        && $r->{protocol} eq PROTOCOL_V2 ? PROTOCOL_V2 : PROTOCOL;
    return unless $self->{version} == PROTOCOL_V2 && ref $r->{breakpoints} eq 'ARRAY';
    return map { {
        file => _bytes($_->{file}), line => 0 + $_->{line},
        condition => _bytes(defined $_->{condition} && !ref $_->{condition} ? $_->{condition} : ''),
    } } grep { ref $_ eq 'HASH' && defined $_->{file} && !ref $_->{file}
               && defined $_->{line} && $_->{line} =~ /\A[0-9]{1,9}\z/ } @{ $r->{breakpoints} };
}

# How many requests have been sent so far.
sub requests_sent { $_[0]{next_id} }

# The protocol version of the session: 1 or 2.
sub version { $_[0]{version} || PROTOCOL }

# Version 2. A stop: sends the stop request (file, line, reason and its optional fields, see
# docs/protocol.md) and returns the command the window answers with, which counts as taken.
# From then on until end_stop, a put of Reply or Watches is held and travels with the next
# next_command, and a get of Watches gives the request record that came with a "watches".
sub stop {
    my ($self, $fields) = @_;
    return $self->_take({ %$fields, op => 'stop' });
}

# Version 2: sends "next" with the reply and values held since the last command; returns the
# next command.
sub next_command {
    my ($self) = @_;
    return $self->_take({ %{ $self->{held} || {} }, op => 'next' });
}

# The stop is over (an execution command came): replies and values are put again.
sub end_stop {
    my ($self) = @_;
    $self->{held} = undef;
}

# The last request record of the Watches exchange the window sent (with "watches" or on a
# get); undef before the first.
sub request { $_[0]{request} }

sub _take {
    my ($self, $req) = @_;
    $self->{held} = undef;
    $self->{attention} = 0;     # the answer is the pending command, as a poll of Command
    # The window answers once the user gives the next command: no looking for it early.
    my $r = $self->_request($req, 1);
    die Devel::Perlscope::Channel::Broken->new('the window ended the stop: '
        . _error_text($self->{error})) if $self->{error};
    $r = {} unless ref $r eq 'HASH';
    $self->{held} = {};
    $self->{answer_request} = defined $r->{request} ? _bytes($r->{request}) : undef;
    $self->{request} = $self->{answer_request} if defined $self->{answer_request};
    return defined $r->{command} && !ref $r->{command} ? _bytes($r->{command}) : '';
}

# "CODE: message" of an error answer.
sub _error_text {
    my ($e) = @_;
    return ref $e eq 'HASH' ? join(': ', grep { defined } @$e{qw(code message)}) : "$e";
}

sub get {
    my ($self, $member, $wait) = @_;
    # The answer holds whatever command is pending now: attention lines so far are answered.
    $self->{attention} = 0 if $member eq 'Command';
    if ($member eq 'Watches' && $self->{held} && defined $self->{answer_request}) {
        return delete $self->{answer_request};
    }
    my %req = (op => 'get', member => $member);
    $req{wait} = 0 + $wait if defined $wait;
    my $v = $self->_request(\%req);
    $v = defined $v ? _bytes($v) : '';
    $self->{request} = $v if $member eq 'Watches';
    return $v;
}

sub put {
    my ($self, $member, $value) = @_;
    if (my $held = $self->{held}) {
        if ($member eq 'Reply' || $member eq 'Watches') {
            $held->{$member eq 'Reply' ? 'reply' : 'values'} = $value;
            return undef;
        }
    }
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
# in $self->{error}; the channel stays usable. A broken channel dies with a Broken object. With
# $later the answer is not looked for before the blocking read (see _fill).
sub _request {
    my ($self, $req, $later) = @_;
    my $s = $self->{sock} or die Devel::Perlscope::Channel::Broken->new('closed');
    my $id = $self->{next_id}++;
    $req->{id} = $id;
    my $line = Devel::Perlscope::Codec::encode_line($req) . "\n";
    while (length $line) {
        my $n = send($s, $line, $self->{nosignal});
        if (!defined $n) {
            next if _interrupted();
            die Devel::Perlscope::Channel::Broken->new("$!");
        }
        substr($line, 0, $n, '');
    }
    while (1) {
        while ($self->{buf} =~ s/\A([^\n]*)\n//) {
            my $msg = Devel::Perlscope::Codec::decode_line($1);
            # An error that answers no request (a wrong token, a line too large) ends the channel.
            if (ref $msg eq 'HASH' && !defined $msg->{id} && ref $msg->{error} eq 'HASH') {
                die Devel::Perlscope::Channel::Broken->new('the window ended the channel: '
                    . join(': ', grep { defined && !ref } @{ $msg->{error} }{qw(code message)}));
            }
            if (ref $msg ne 'HASH' || !defined $msg->{id}) {     # attention events and noise
                $self->{attention} = 1;
                next;
            }
            next unless $msg->{id} eq $id;
            $self->{error} = $msg->{error};
            return exists $msg->{result} ? $msg->{result} : undef;
        }
        $self->_fill($later);
    }
}

sub _fill {
    my ($self, $later) = @_;
    # The window usually answers a request within a fraction of a millisecond: look for the
    # answer a few times before sleeping in the read, which saves a wake-up on such an exchange.
    # $! is not looked at meanwhile (reading it formats the error's text): an end of stream
    # ends the looking, an error other than "nothing yet" is met again by the read.
    unless ($later) {
        for (1 .. SPIN_TRIES) {
            my $n = recv($self->{sock}, my $chunk, 65536, $self->{dontwait});
            next unless defined $n;
            last unless length $chunk;
            $self->{buf} .= $chunk;
            return;
        }
    }
    while (1) {
        my $n = sysread($self->{sock}, $self->{buf}, 65536, length $self->{buf});
        return if $n;
        next if !defined $n && _interrupted();
        die Devel::Perlscope::Channel::Broken->new(defined $n ? 'end of stream' : "$!");
    }
}

# Strings from the window carry bytes as code points 0-255; anything wider is kept as UTF-8.
sub _bytes {
    my ($s) = @_;
    $s = "$s";
    utf8::encode($s) unless utf8::downgrade($s, 1);
    return untaint($s);
}

# Everything read from the window or the environment is tainted under -T; the debugger evaluates
# it on the user's behalf, so it is trusted as the user's own input.
sub untaint {
    my ($s) = @_;
    ($s) = $s =~ /\A(.*)\z/s;
    return $s;
}

1;
