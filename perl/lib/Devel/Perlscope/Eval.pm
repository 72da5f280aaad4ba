# Devel::Perlscope::Eval: evaluation in the script's scope for the debugger: watches, the
# window's expressions, breakpoint conditions and console statements, with their value texts
# (Devel::Perlscope::Format). Compiled when the first stop has been reported. Part of package DB,
# with the state of Devel::Perlscope::Session; nothing run from here can end the script.
package DB;

# strict and all warnings: the bits the pragmas set, set without loading them
BEGIN { $^H |= 0x602; ${^WARNING_BITS} = "\x55" x 32 }

require Devel::Perlscope::Format;

# See Devel::Perlscope::Session.
our ($chan, $evalarg, $evalpkg, $evalhints, $evalhh, $evalwarn, @saved, $watch_request);

# Evaluation in the script's scope. A string eval compiled in package DB sees the lexicals of the
# innermost frame outside package DB; the prelude gives it the script's package, pragmas and
# special variables. Callers use "&name;" all the way down from DB::DB so that @_ stays the
# script's @_.

sub prelude {
    return 'BEGIN { $^H = $DB::evalhints || 0; %^H = $DB::evalhh ? %$DB::evalhh : ();'
         . ' ${^WARNING_BITS} = $DB::evalwarn }'
         . ' ($@, $!, $^E, $,, $/, $\, $^W) = @DB::saved;'
         . " package $evalpkg; ";
}

our $want_list = 0;     # run_code evaluates in list context
our $frame = 0;         # run_code evaluates in this frame of the call stack (Frames.pm; 0: the stop's)
our $compiled;          # run_code runs this code instead of compiling $evalarg (Conditions.pm)
our $quiet = 1;         # run_code drops the warnings of what it runs
our $limit = 0;         # run_code stops what it runs after this many seconds (0: no limit)

# How run_code ends what it runs early: the alarm (with $limit) or the window's Break.
our $timed_out;         # the alarm fired
our $interrupted;       # a Break was taken
my $cut = \'cut short';  # what the handlers die with

# Runs $evalarg in the script's scope (in scalar context unless $want_list). Returns (1, values)
# or (0, error). An exit or exec in it dies instead of ending the script: the plain words reach
# the overrides below, which the CORE:: forms (and POSIX::_exit) pass by, so those are refused
# before anything runs. It ends early with the text STOPPED_TEXT once $limit has passed, or
# INTERRUPTED_TEXT when the window sends "break" meanwhile; the script's alarm is held by the
# stop (DB::guarded), so the alarm is free for the limit.
sub run_code {
    if ($evalarg =~ /\b(?:CORE\s*::\s*(exit|exec|dump)|_(exit))\b/) {
        return (0, ($1 || $2) . ' is not run from an evaluation');
    }
    my (@v, $err);
    ($timed_out, $interrupted) = (0, 0);
    {
        local $SIG{__DIE__};
        local $SIG{__WARN__} = $quiet ? sub { } : undef;
        local *CORE::GLOBAL::exit = \&refuse_exit;
        local *CORE::GLOBAL::exec = \&refuse_exec;
        # Re-armed each time: code that catches the die gets it again a second later.
        local $SIG{ALRM} = sub { $timed_out = 1; alarm 1; die $cut };
        local $DB::interruptible = 1;
        my $async = $chan ? $chan->set_async(1) : 0;
        # The outer eval takes a cut that comes after the inner one has ended.
        eval {
            alarm $limit if $limit;
            if ($compiled)     { $v[0] = eval { &$compiled } }
            elsif ($frame)     { @v = $want_list ? run_in_frame(1) : scalar run_in_frame(0) }
            elsif ($want_list) { @v = eval prelude() . $evalarg . "\n;" }
            else               { $v[0] = eval prelude() . $evalarg . "\n;" }
            $err = $@;
            alarm 0;
            $DB::interruptible = 0;
        };
        alarm 0;
        $DB::interruptible = 0;
        $chan->set_async($async) if $chan;
    }
    return (0, $cut) if $interrupted || $timed_out;
    return ref $err || length $err ? (0, $err) : (1, @v);
}

# Called by the attention signal's handler while run_code runs: a "break" from the window ends
# the evaluation; any other command stays pending for the command loop.
sub interrupt_check {
    local $DB::interruptible = 0;
    return if $chan->get(M_COMMAND) ne C_BREAK;
    $chan->put(M_COMMAND, '');
    $interrupted = 1;
    die $cut;
}

sub refuse_exit (;$) { die "exit is not run from an evaluation\n" }
sub refuse_exec { die "exec is not run from an evaluation\n" }

# The value text of $evalarg: list context for @... and %..., scalar context otherwise.
sub evaluate {
    my $kind = $evalarg =~ /\A\s*%/ ? '%' : $evalarg =~ /\A\s*\@/ ? '@' : '$';
    if ($kind eq '$') {
        my ($ok, $v) = &run_code;
        return $ok ? Devel::Perlscope::Format::scalar_text($v) : error_text($v);
    }
    if ($kind eq '%') {
        # A hash taken by reference keeps its iterator; a list of pairs would not.
        my ($ok, $v);
        {
            local $evalarg = "\\$evalarg";
            ($ok, $v) = &run_code;
        }
        return Devel::Perlscope::Format::dump_value($v)
            if $ok && Devel::Perlscope::Format::reftype($v) eq 'HASH';
        return error_text($v) if $timed_out || $interrupted;
    }
    if ($kind eq '@' && named_variable()) {
        # A named array taken by reference is shown without copying its elements.
        my ($ok, $v);
        {
            local $evalarg = "\\$evalarg";
            ($ok, $v) = &run_code;
        }
        return $ok ? Devel::Perlscope::Format::dump_value($v) : error_text($v);
    }
    local $want_list = 1;
    my ($ok, @r) = &run_code;
    return error_text($r[0]) unless $ok;
    return $kind eq '%' ? Devel::Perlscope::Format::pairs_text(\@r)
                        : Devel::Perlscope::Format::list_text(\@r);
}

# Whether $evalarg is one named variable ($x, @x, %x, @$ref, ...), which can be taken by reference
# instead of being copied. Not @_: a reference to it makes perl drop the arguments a sub has
# shifted off, which caller() (the call stack, Carp) still shows.
sub named_variable {
    return $evalarg =~ /\A\s*[\$\@%]\$?[\w:]+\s*\z/ && $evalarg !~ /\A\s*\@_\s*\z/;
}

# Error texts without the location of our own eval.
sub error_text {
    my ($err) = @_;
    return $interrupted ? INTERRUPTED_TEXT : STOPPED_TEXT if ref $err && $err == $cut;
    return Devel::Perlscope::Format::error_text($err) if ref $err;
    $err =~ s/ at \(eval [0-9]+\)(?:\[[^\]\n]*\])? line [0-9]+\.//g;
    $err =~ s/\n+\z//;
    # A lexical that is not declared at this point (not yet, or not in this sub) under strict.
    return 'not in scope' if $err =~ /\AGlobal symbol "[^"]+" requires explicit package name/;
    return $err;
}

# Answers "watches": reads the four fields, evaluates each expression, writes the four fields back.
# The lists (fields 1-3) are evaluated at every stop by themselves: each expression may run
# WATCH_LIMIT seconds, all of them STOP_BUDGET seconds; what is left then shows STOPPED_TEXT.
# Field 0, the Evaluate dialog's expression, runs until it ends or the window sends "break".
sub update_watches {
    local $watch_request = $chan->get(M_WATCHES);
    $chan->put(M_WATCHES, &watch_values);
}

# The values record for the request record $watch_request (see update_watches).
sub watch_values {
    my @fields = split /\x1e/, $watch_request, -1;
    my @out;
    my $until = time + STOP_BUDGET;
    for my $k (0 .. 3) {
        my $field = defined $fields[$k] ? $fields[$k] : '';
        my @values;
        if (length $field) {
            local $limit = $k == 0 ? 0 : WATCH_LIMIT;
            # Field 0 is one expression (the evaluate dialog's); the others are lists.
            for my $e ($k == 0 ? ($field) : split(/\t/, $field, -1)) {
                $evalarg = $e;
                push @values, !length $e ? ''
                    : $limit && time >= $until ? STOPPED_TEXT
                    : Devel::Perlscope::Format::one_line(&evaluate);
            }
        }
        push @out, join(EXPR_SEPARATOR, @values);
    }
    return join(LIST_SEPARATOR, @out);
}

# Evaluated like a watch; a condition that dies counts as true, so a typo does not hide a stop.
# Where it was evaluated once, it runs compiled (Devel::Perlscope::Conditions).
sub condition_holds {
    return 1 if $evalarg eq DEFAULT_CONDITION || $evalarg !~ /\S/;
    load('Devel/Perlscope/Conditions.pm') unless defined &cond_run;
    my ($ok, $v) = &cond_run;
    if (!defined $ok) {
        ($ok, $v) = &run_code;
        &cond_prepare;
    }
    return $ok ? !!$v : 1;
}

1;
