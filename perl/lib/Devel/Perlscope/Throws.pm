# Devel::Perlscope::Throws: the stop at a die (DB::on_die, the die handler, decides whether to
# make it) or at a warning (DB::on_warn, the warn handler while the window asks for these stops),
# and command "o", which sets what the script stops at; compiled at the first of these. Part of
# package DB, with the state of Devel::Perlscope::Session.
package DB;

# strict and all warnings: the bits the pragmas set, set without loading them
BEGIN { $^H |= 0x602; ${^WARNING_BITS} = "\x55" x 32 }

# See Devel::Perlscope::Session.
our ($chan, $in_stop, $started, $owner, @saved, %why, $evalpkg, $stop_file, $stop_line,
     $evalhints, $evalwarn, $evalhh, $from_die, %stop_on);

# A warning stops where it is issued, then goes to STDERR as without the debugger. Installed as
# the warn handler only while the window asks for these stops and the script has none of its own.
sub on_warn {
    my @c = caller 0;
    if ($chan && !$in_stop && $started && defined $^S && $$ == $owner && $c[0] ne 'DB' && $c[2]
        && !($INC{'threads.pm'} && threads->tid)) {
        @saved = ($@, $!, $^E, $,, $/, $\, $^W);
        my @args = @_;
        local %why = (reason => 'warn', message => message_text(join '', @args));
        &stop_at_caller;
        ($@, $!, $^E, $,, $/, $\, $^W) = @saved;
        @_ = @args;
    }
    warn @_;    # inside the handler perl prints it itself
}

# The stop of on_die and on_warn, at the statement that called them, with the calling sub's
# arguments in @_ for evaluations.
sub stop_at_caller {
    my @c = caller 1;
    ($evalpkg, $stop_file, $stop_line, $evalhints, $evalwarn, $evalhh) = @c[0, 1, 2, 8, 9, 10];
    {
        my @f = caller 2;
        @_ = $f[4] ? @DB::args : ();
    }
    local $from_die = 1;
    &guarded;
}

# Sets the stops of %stop_on from the words of command "o" ("die=1 evaldie=0 warn=0 fork=1");
# returns the error text of a word it does not know, or ''.
sub set_stops {
    my ($words) = @_;
    my %new = %stop_on;
    for my $w (split / /, $words, -1) {
        my ($k, $v) = $w =~ /\A([a-z]+)=([01])\z/ or return "bad option: $w";
        return "unknown option: $k" unless exists $new{$k};
        $new{$k} = $v;
    }
    %stop_on = %new;
    my $ours = ref $SIG{__WARN__} && $SIG{__WARN__} == \&on_warn;
    if ($stop_on{warn}) {
        $SIG{__WARN__} = \&on_warn if !$SIG{__WARN__} || $SIG{__WARN__} eq 'DEFAULT';
    } elsif ($ours) {
        $SIG{__WARN__} = undef;
    }
    return '';
}

1;
