# Devel::Perlscope::Attention: the signal-driven I/O by which a running script notices the window's
# attention lines, armed when the script first runs after a stop (compiled then). Part of package
# Devel::Perlscope::Channel, whose set_async turns it on and off.
package Devel::Perlscope::Channel;

# strict and all warnings: the bits the pragmas set, set without loading them
BEGIN { $^H |= 0x602; ${^WARNING_BITS} = "\x55" x 32 }

# Signal-driven I/O, armed when the script first runs: every line the window writes raises a
# real-time signal (F_SETSIG), whose deferred ("safe") handler sets $DB::signal, so perl calls
# DB::DB at the next statement. SA_RESTART keeps the script's own blocking reads from failing
# with EINTR. The signal for an answer can arrive after the answer was read; the handler therefore
# only raises $DB::signal while input is actually waiting. Without F_SETSIG (Linux only) there is
# no Break while the script runs.
sub _arm_attention {
    my ($self) = @_;
    $self->{armed} = 0;
    my $sigaction = Devel::Perlscope::Native::fn('POSIX', 'sigaction');
    my ($restart, $max) = (_posix('SA_RESTART'), _posix('SIGRTMAX'));
    my ($setsig, $setown, $getfl, $setfl, $async) =
        map { _fcntl($_) } qw(F_SETSIG F_SETOWN F_GETFL F_SETFL O_ASYNC);
    return unless $sigaction && defined $restart && $max && defined $setsig && defined $setown
        && defined $getfl && defined $setfl && defined $async;
    my $signo = $max - SIGNAL_BELOW_MAX;
    my $handler = sub {
        local ($!, $^E);
        return unless $self->attention_due;
        # During an evaluation a "break" ends it (its die leaves the handler on purpose).
        return DB::interrupt_check() if $DB::interruptible;
        $DB::signal = 1;
    };
    Devel::Perlscope::Native::in_class('POSIX::SigAction', sub {
        my $action = bless { HANDLER => $handler, FLAGS => $restart, SAFE => 1 }, 'POSIX::SigAction';
        $sigaction->($signo, $action);
    }) or return;
    my $s = $self->{sock};
    fcntl($s, $setown, 0 + $$) && fcntl($s, $setsig, 0 + $signo) or return;
    @$self{qw(armed getfl setfl async)} = (1, $getfl, $setfl, $async);
}

1;
