# Devel::Perlscope::Fork: what the debugger does when the script forks, compiled at the first
# fork. The parent tells its window the child's process id; the child either drops the session
# it inherited (it runs free) or, when the window asks for it (command "o", key fork) and speaks
# protocol 2, starts a window of its own and stops at its first statement there, with the
# parent's breakpoints. Part of package DB, with the state of Devel::Perlscope::Session. It never
# takes over the parent's channel: the child closes only its own copy of it.
package DB;

# strict and all warnings: the bits the pragmas set, set without loading them
BEGIN { $^H |= 0x602; ${^WARNING_BITS} = "\x55" x 32 }

# See Devel::Perlscope::Session.
our ($single, $over, $chan, $owner, $mode, %bp, $cur_file, $started, $hooked, %stop_on,
     $inherited, $in_stop);

BEGIN {
    # Part of the channel protocol: change both sides.
    my %constant = (M_FORKED => 'Forked');
    $DB::{$_} = \$constant{$_} for keys %constant;
}

# The script's fork (CORE::GLOBAL::fork). The parent names the child to its window; the child
# runs free, or is followed from its next statement on (see follow_child). A child made by an
# evaluation during a stop always runs free: it stands inside the parent's command loop.
sub fork_made {
    my $pid = CORE::fork();
    return $pid unless defined $pid && $chan;
    local ($@, $!, $?);
    if ($pid) {
        # Not for a child of an evaluation during a stop: it runs free, with no window, and a
        # request from inside the evaluation would cross the attention handler's own reads.
        eval { $chan->call(M_FORKED, 0 + $pid) if $chan->version >= 2 && !$in_stop; 1 }
            or detach($@);
    } elsif (!$in_stop && following()) {
        # DB::DB, called at the next statement, finds itself in another process.
        ($mode, $over, $single) = ('step', 0, 1);
    } else {
        drop();
    }
    return $pid;
}

# Whether a child of this session gets a window of its own.
sub following {
    return $chan && $stop_on{fork} && $chan->version >= 2;
}

# DB::DB in a process that is not the one that opened the channel: a forked child, made by the
# override above, by CORE::fork or by an open of "-|" or "|-". Starts the child's own window and
# returns true, the statement then stops as the first of a run; or drops the session and
# returns false. Never connects to the parent's window (PERLSCOPE_CONNECT names it for a run the
# window started): a new window is started as for a run from a terminal.
sub follow_child {
    my ($file) = (caller 1)[1];
    my $parent = $owner;
    if (!following()) { drop(); return 0 }
    local ($@, $!, $?);     # the window is started with fork and waitpid
    $chan->close_channel;
    undef $chan;
    my ($c, $err) = do {
        delete local $ENV{PERLSCOPE_CONNECT};
        Devel::Perlscope::Channel->open_channel;
    };
    $owner = $$;
    if (!$c) {
        drop();
        local $SIG{__WARN__};
        warn "Devel::Perlscope: forked child $$: $err; the child runs without the debugger.\n";
        return 0;
    }
    $chan = $c;
    my $ok = eval {
        $chan->create(parent => 0 + $parent);
        if ($chan->version >= 2) {
            my $getcwd = Devel::Perlscope::Native::fn('Cwd', 'getcwd');
            $chan->call(M_SET_BASE_DIR, $getcwd ? $getcwd->() : '');
        }
        1;
    };
    if (!$ok) { detach($@); return 0 }
    if ($chan->version < 2) {      # a window of version 1 cannot tell the child from a run
        $chan->release;
        drop();
        return 0;
    }
    hooks_off() if $hooked;
    ($mode, $over, $single, $started, $cur_file, $inherited) = ('step', 0, 1, 0, undef, 1);
    return 1;
}

# Confirms the breakpoints the child kept to its window, once the first stop has named the
# child's current file: the window forgets what it remembered for that file and learns the
# child's own; those armed in other files are confirmed by Perl's name for the file.
sub confirm_inherited {
    $inherited = 0;
    my $lines = $bp{$cur_file} || {};
    $chan->call(M_BP_ALL_CLEARED);
    for my $l (sort { $a <=> $b } keys %$lines) {
        $chan->call(M_BP_SET, 0 + $l, $lines->{$l});
    }
    for my $f (sort grep { $_ ne $cur_file } keys %bp) {
        for my $l (sort { $a <=> $b } keys %{ $bp{$f} }) {
            Devel::Perlscope::Files::confirm($f, $l, $bp{$f}{$l}, Devel::Perlscope::Files::ARMED());
        }
    }
}

1;
