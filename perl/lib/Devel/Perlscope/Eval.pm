# Devel::Perlscope::Eval: evaluation in the script's scope for the debugger: watches, the
# window's expressions, breakpoint conditions and console statements, with their value texts
# (Devel::Perlscope::Format). Compiled when the first stop has been reported. Part of package DB,
# with the state of Devel::Perlscope::Session; nothing run from here can end the script.
package DB;

# strict and all warnings: the bits the pragmas set, set without loading them
BEGIN { $^H |= 0x602; ${^WARNING_BITS} = "\x55" x 32 }

require Devel::Perlscope::Format;

# See Devel::Perlscope::Session.
our ($chan, $evalarg, $evalpkg, $evalhints, $evalhh, $evalwarn, @saved);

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
our $quiet = 1;         # run_code drops the warnings of what it runs

# Runs $evalarg in the script's scope (in scalar context unless $want_list). Returns (1, values)
# or (0, error). An exit or exec in it dies instead of ending the script: the plain words reach
# the overrides below, which the CORE:: forms (and POSIX::_exit) pass by, so those are refused
# before anything runs.
sub run_code {
    if ($evalarg =~ /\b(?:CORE\s*::\s*(exit|exec|dump)|_(exit))\b/) {
        return (0, ($1 || $2) . ' is not run from an evaluation');
    }
    my @v;
    {
        local $SIG{__DIE__};
        local $SIG{__WARN__} = $quiet ? sub { } : undef;
        local *CORE::GLOBAL::exit = \&refuse_exit;
        local *CORE::GLOBAL::exec = \&refuse_exec;
        if ($want_list) { @v = eval prelude() . $evalarg . "\n;" }
        else            { $v[0] = eval prelude() . $evalarg . "\n;" }
    }
    return ref $@ || length $@ ? (0, $@) : (1, @v);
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
    }
    local $want_list = 1;
    my ($ok, @r) = &run_code;
    return error_text($r[0]) unless $ok;
    return $kind eq '%' ? Devel::Perlscope::Format::pairs_text(\@r)
                        : Devel::Perlscope::Format::list_text(\@r);
}

# Error texts without the location of our own eval.
sub error_text {
    my ($err) = @_;
    return Devel::Perlscope::Format::error_text($err) if ref $err;
    $err =~ s/ at \(eval [0-9]+\)(?:\[[^\]\n]*\])? line [0-9]+\.//g;
    $err =~ s/\n+\z//;
    # A lexical that is not declared at this point (not yet, or not in this sub) under strict.
    return 'not in scope' if $err =~ /\AGlobal symbol "[^"]+" requires explicit package name/;
    return $err;
}

# Answers "watches": reads the four fields, evaluates each expression, writes the four fields back.
sub update_watches {
    my @fields = split /\x1e/, $chan->get(M_WATCHES), -1;
    my @out;
    for my $k (0 .. 3) {
        my $field = defined $fields[$k] ? $fields[$k] : '';
        my @values;
        if (length $field) {
            # Field 0 is one expression (the evaluate dialog's); the others are lists.
            for my $e ($k == 0 ? ($field) : split(/\t/, $field, -1)) {
                $evalarg = $e;
                push @values, length $e ? Devel::Perlscope::Format::one_line(&evaluate) : '';
            }
        }
        push @out, join(EXPR_SEPARATOR, @values);
    }
    $chan->put(M_WATCHES, join(LIST_SEPARATOR, @out));
}


# Evaluated like a watch; a condition that dies counts as true, so a typo does not hide a stop.
sub condition_holds {
    return 1 if $evalarg eq DEFAULT_CONDITION || $evalarg !~ /\S/;
    my ($ok, $v) = &run_code;
    return $ok ? !!$v : 1;
}

1;
