# Devel::Perlscope::Launch: finds the perlscope program and starts it as the window of this
# debug run, with one end of a socket pair as its channel; used when no window is listening
# (PERLSCOPE_CONNECT unset). The window gets the user's environment, under taint mode too.
package Devel::Perlscope::Launch;

# strict and all warnings: the bits the pragmas set, set without loading them
BEGIN { $^H |= 0x602; ${^WARNING_BITS} = "\x55" x 32 }

BEGIN {
    my %constant = (
        # Part of the channel protocol: change both sides.
        SERVER_FD       => 3,
        REGISTRATION    => 'perlscope/server',
        PROGRAM         => 'perlscope',
    );
    # Constant subs, made as the constant pragma makes them.
    $Devel::Perlscope::Launch::{$_} = \$constant{$_} for keys %constant;
}

# The socket of a newly started window, or (undef, reason).
sub start_window {
    my ($program, $err) = _find_server();
    return defined $program ? _spawn($program) : (undef, $err);
}

# The window program: $PERLSCOPE_SERVER, else the registered path, else perlscope on PATH.
sub _find_server {
    if (defined(my $p = $ENV{PERLSCOPE_SERVER})) {
        return Devel::Perlscope::Channel::untaint($p) if -f $p && -x _;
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
        return Devel::Perlscope::Channel::untaint($path)
            if defined $path && $proto eq Devel::Perlscope::Channel::PROTOCOL && -f $path && -x _;
    }
    for my $dir (split /:/, defined $ENV{PATH} ? $ENV{PATH} : '') {
        my $p = (length $dir ? $dir : '.') . '/' . PROGRAM;
        return Devel::Perlscope::Channel::untaint($p) if -f $p && -x _;
    }
    return (undef, 'cannot find the ' . PROGRAM . ' program (set PERLSCOPE_SERVER, '
        . 'or run "' . PROGRAM . ' --register")');
}

# Starts "perlscope --automation --channel-fd 3" as a grandchild in its own session, with one end
# of a socketpair on fd 3, and returns the other end.
sub _spawn {
    my ($program) = @_;
    my ($unix, $stream) = Devel::Perlscope::Channel::unix_stream()
        or return (undef, "perl's Socket library is missing");
    my ($setsid, $exit, $dup2) =
        map { Devel::Perlscope::Native::fn('POSIX', $_) } qw(setsid _exit dup2);
    my $setfd = Devel::Perlscope::Native::value('Fcntl', 'F_SETFD');
    return (undef, "perl's POSIX or Fcntl library is missing")
        unless $setsid && $exit && $dup2 && defined $setfd;
    my ($mine, $theirs);
    socketpair($mine, $theirs, $unix, $stream, 0)
        or return (undef, "cannot create a socket pair: $!");
    Devel::Perlscope::Channel::flush_std();     # nothing buffered may be written twice
    # CORE::fork: the debugger's own fork is not the script's (CORE::GLOBAL::fork).
    my $pid = CORE::fork;
    return (undef, "cannot fork: $!") unless defined $pid;
    if (!$pid) {
        close $mine;
        $setsid->();
        $exit->(0) if CORE::fork;               # the window must not be the script's child
        open STDIN, '<', '/dev/null';
        open STDOUT, '>>', '/dev/null';
        open STDERR, '>&', \*STDOUT;
        $dup2->(fileno $theirs, SERVER_FD) if fileno $theirs != SERVER_FD;
        # Keep this handle open until exec: freeing a handle on fd 3 would close fd 3.
        open(my $fd3, '+<&=', SERVER_FD) or $exit->(126);
        fcntl($fd3, $setfd, 0);                 # dup2 onto the same fd keeps close-on-exec
        delete @ENV{qw(PERL5OPT PERL5DB PERLSCOPE_CONNECT)};
        my @command = ($program, '--automation', '--channel-fd', SERVER_FD);
        if (${^TAINT} && defined $ENV{PATH}) {
            # The window is not the script: it gets the user's environment, which taint mode
            # does not let exec pass on. A perl without -T puts PATH back and starts it.
            for my $name (grep { defined $ENV{$_} } qw(IFS CDPATH ENV BASH_ENV)) {
                $ENV{$name} = Devel::Perlscope::Channel::untaint($ENV{$name});
            }
            unshift @command, Devel::Perlscope::Channel::untaint($^X), '-e',
                '$ENV{PATH} = shift; exec { $ARGV[0] } @ARGV',
                Devel::Perlscope::Channel::untaint($ENV{PATH});
            $ENV{PATH} = '/usr/bin:/bin';
        }
        eval { exec { $command[0] } @command };
        $exit->(127);                           # never fall back into the script or its END blocks
    }
    close $theirs;
    waitpid $pid, 0;
    return $mine;
}

1;
