# Devel::Perlscope::Tcp: the channel's connection to a window listening on TCP
# (PERLSCOPE_CONNECT=tcp:HOST:PORT), with its token; compiled only for such a session. Part of
# package Devel::Perlscope::Channel, which opens the channel and uses the socket it returns.
package Devel::Perlscope::Channel;

# strict and all warnings: the bits the pragmas set, set without loading them
BEGIN { $^H |= 0x602; ${^WARNING_BITS} = "\x55" x 32 }

# tcp:HOST:PORT, HOST a name, an IPv4 address or an IPv6 one in brackets (tcp:PORT: 127.0.0.1),
# with the token of PERLSCOPE_TOKEN, which goes first as the line {"token":TOKEN} (part of the
# channel protocol: change both sides). The token is never written anywhere else.
sub _connect_tcp {
    my ($where) = @_;
    my ($host, $port) = $where =~ /\Atcp:(?:(\[[^\]]*\]|[^:\[\]]*):)?([0-9]{1,5})\z/
        or return (undef, "PERLSCOPE_CONNECT=$where is not tcp:HOST:PORT");
    $host = '127.0.0.1' unless defined $host && length $host;
    $host =~ s/\A\[(.*)\]\z/$1/s;
    my $token = $ENV{PERLSCOPE_TOKEN};
    return (undef, "PERLSCOPE_CONNECT=$where needs PERLSCOPE_TOKEN, the token that "
                 . "perlscope --listen printed") unless defined $token && length $token;
    my $getaddrinfo = Devel::Perlscope::Native::fn('Socket', 'getaddrinfo');
    my ($stream, $nosignal) = (_socket('SOCK_STREAM'), _socket('MSG_NOSIGNAL'));
    return (undef, "perl's Socket library is missing")
        unless $getaddrinfo && defined $stream && defined $nosignal && defined _socket('MSG_DONTWAIT');
    my ($gai_error, @addresses) = $getaddrinfo->($host, $port,
        { socktype => $stream, flags => _socket('AI_NUMERICSERV') || 0 });
    return (undef, "cannot connect to PERLSCOPE_CONNECT=$where: $gai_error") if $gai_error;
    my ($sock, $why) = (undef, 'no address');
    for my $a (@addresses) {
        if (!socket($sock, $a->{family}, $a->{socktype}, $a->{protocol})) { $why = "$!"; next }
        last if connect($sock, $a->{addr});
        $why = "$!";
        close $sock;
        $sock = undef;
    }
    return (undef, "cannot connect to PERLSCOPE_CONNECT=$where: $why") unless $sock;
    # Requests are single short lines, each waiting for its answer: no delay for coalescing.
    my ($tcp, $nodelay) = (_socket('IPPROTO_TCP'), _socket('TCP_NODELAY'));
    setsockopt($sock, $tcp, $nodelay, 1) if defined $tcp && defined $nodelay;
    my $line = Devel::Perlscope::Codec::encode_line({ token => untaint($token) }) . "\n";
    while (length $line) {
        my $n = send($sock, $line, $nosignal);
        if (!defined $n) {
            next if _interrupted();
            return (undef, "cannot connect to PERLSCOPE_CONNECT=$where: $!");
        }
        substr($line, 0, $n, '');
    }
    return $sock;
}

1;
