# Devel::Perlscope::End: the end of the program, compiled then (by the END block of
# Devel::Perlscope::Session, which runs last): it is reported to the window, which is served
# commands until an execution command or q. Part of package DB, with the state of
# Devel::Perlscope::Session.
package DB;

# strict and all warnings: the bits the pragmas set, set without loading them
BEGIN { $^H |= 0x602; ${^WARNING_BITS} = "\x55" x 32 }

# See Devel::Perlscope::Session.
our ($chan, $owner, $hooked, $single, $ended, $evalpkg, $evalhints, $evalwarn, $evalhh,
     $stop_file, $stop_line, $cur_file, @saved, $in_stop, %why, $last_die, $started);

# Takes the exit status the program ends with ($? in an END block), shifted off so that
# evaluations see an empty @_.
sub ended {
    my $status = shift;
    return if !$chan || $$ != $owner || ($INC{'threads.pm'} && threads->tid);
    hooks_off() if $hooked;
    $single = 0;
    $ended = 1;
    ($evalpkg, $evalhints, $evalwarn, $evalhh) = ('main', 0, undef, undef);
    ($stop_file, $stop_line) = ($cur_file, undef);
    @saved = ($@, $!, $^E, $,, $/, $\, $^W);
    my $ok = do {
        local $SIG{__DIE__};
        local $in_stop = 1;
        eval {
            flush_output();
            my $v2 = $chan->version >= 2;
            if (!defined $cur_file) {   # it never stopped: no statement ran, or none compiled
                $cur_file = $stop_file = "$0";
                $chan->put(M_SCRIPT_NAME, $cur_file) unless $v2;
            }
            if ($v2) {
                # A die recorded while perl compiled ended the program only if nothing ran and
                # the program fails.
                local %why = (reason => 'end', status => $status & 0xFF,
                    $last_die && ($last_die->[1] || !$started && $status)
                    ? (message => $last_die->[0]) : ());
                &report_stop;
            } else {
                $chan->put(M_CURRENT_LINE, ENDED_LINE);
            }
            &command_loop;
            $chan->release if $chan;
            1;
        };
    };
    my $err = $@;
    $ok ? drop() : detach($err);
    ($@, $!, $^E, $,, $/, $\, $^W) = @saved;
}

1;
