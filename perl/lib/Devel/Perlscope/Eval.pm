# Devel::Perlscope::Eval: evaluation in the script's scope for the debugger: watches, the
# window's expressions, breakpoint conditions and console statements, with their value texts
# (Devel::Perlscope::Format). Compiled when the first stop has been reported. Part of package DB,
# with the state of Devel::Perlscope::Session; nothing run from here can end the script.

# A string eval run from here sees no lexicals: not the script's, which perl gives to an eval
# compiled in package DB, and none of ours. Used for the expressions of the lists that cannot
# name a lexical (compiled once, see quick_value) and by Devel::Perlscope::Frames, which binds a
# frame's lexicals by name; @_ is the caller's.
package Devel::Perlscope::Unscoped;
sub run { eval $DB::unscoped_code }

package DB;

# strict and all warnings: the bits the pragmas set, set without loading them
BEGIN { $^H |= 0x602; ${^WARNING_BITS} = "\x55" x 32 }

require Devel::Perlscope::Format;

# See Devel::Perlscope::Session.
our ($chan, $evalarg, $evalpkg, $evalhints, $evalhh, $evalwarn, @saved, $watch_request);
our $unscoped_code;     # the text Devel::Perlscope::Unscoped::run compiles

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
our $in_lists = 0;      # the expressions of the lists are evaluated (see list_texts)
our $alarm_shared = 0;  # the lists' expressions share one alarm (see list_texts)
our $expr_started;      # while it is shared: when the running expression started (see on_alarm)
my ($clock, $ualarm);   # Time::HiRes's monotonic clock and ualarm (0: not to be had)
BEGIN { $DB::{MIN_ALARM} = \0.001 }     # seconds: a shorter alarm is as good as none, a constant sub

# How run_code ends what it runs early: the alarm (with $limit) or the window's Break.
our $timed_out;         # the alarm fired
our $interrupted;       # a Break was taken
my $cut = \'cut short';  # what the handlers die with

# The guards under which run_code runs code (see with_guards), set once for all of the lists.
our $guarded = 0;       # they are set
our $guarded_run;       # what with_guards runs under them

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
    if (!$guarded) {
        local $guarded_run = \&run_code;
        return &with_guards;
    }
    my $own_alarm = $limit && !$alarm_shared;
    my (@v, $err);
    ($timed_out, $interrupted) = (0, 0);
    # The outer eval takes a cut that comes after the inner one has ended; only then is the alarm
    # still to be cleared here (one system call less per expression).
    eval {
        $DB::interruptible = 1;
        alarm $limit if $own_alarm;
        if ($compiled)     { if ($want_list) { @v = eval { &$compiled } } else { $v[0] = eval { &$compiled } } }
        elsif ($frame)     { @v = $want_list ? run_in_frame(1) : scalar run_in_frame(0) }
        elsif ($want_list) { @v = eval prelude() . $evalarg . "\n;" }
        else               { $v[0] = eval prelude() . $evalarg . "\n;" }
        $err = $@;
        alarm 0 if $own_alarm;
        $DB::interruptible = 0;
        1;
    } or do {
        alarm 0 if $own_alarm;
        $DB::interruptible = 0;
    };
    # The lists' quick reads (quick_value) only read variables: only other code may change the guards.
    set_guards() if $in_lists && !guards_hold();
    return (0, $cut) if $interrupted || $timed_out;
    return ref $err || length $err ? (0, $err) : (1, @v);
}

# Runs &$guarded_run (@_ the script's) with the guards of what run_code runs: the script's die
# handler out, warnings dropped unless $quiet is off, exit and exec refused, the alarm ending it,
# and the channel's signal on, so that a Break ends it. Returns what it returns, in list context.
sub with_guards {
    local ($SIG{__DIE__}, $SIG{__WARN__}, *CORE::GLOBAL::exit, *CORE::GLOBAL::exec);
    local $SIG{ALRM} = \&on_alarm;   # set as it is saved: each change of a handler is a system call
    local $guarded = 1;
    set_guards();
    my $async = $chan ? $chan->set_async(1) : 0;
    my @r = &$guarded_run;
    $chan->set_async($async) if $chan;
    return @r;
}

sub set_guards {
    $SIG{__DIE__} = undef;
    $SIG{__WARN__} = $quiet ? \&drop_warning : undef;
    *CORE::GLOBAL::exit = \&refuse_exit;
    *CORE::GLOBAL::exec = \&refuse_exec;
    $SIG{ALRM} = \&on_alarm unless ref $SIG{ALRM} && $SIG{ALRM} == \&on_alarm;
}

# Whether the guards are still as set_guards set them: an expression may have changed them.
sub guards_hold {
    my $warn = $SIG{__WARN__};
    return !defined $SIG{__DIE__} && ($quiet ? ref $warn && $warn == \&drop_warning : !defined $warn)
        && ref $SIG{ALRM} && $SIG{ALRM} == \&on_alarm
        && defined &CORE::GLOBAL::exit && \&CORE::GLOBAL::exit == \&refuse_exit
        && defined &CORE::GLOBAL::exec && \&CORE::GLOBAL::exec == \&refuse_exec;
}

sub drop_warning { }

# Re-armed each time: code that catches the die gets it again a second later. The lists' shared
# alarm, armed when the first expression started, gives a later one the rest of its own time
# instead; between expressions nothing is cut.
sub on_alarm {
    if ($alarm_shared) {
        my $left = $DB::interruptible ? $limit - ($clock->() - $expr_started) : $limit;
        if ($left >= MIN_ALARM) {
            $ualarm->(int(1e6 * $left));
            return;
        }
    }
    $timed_out = 1;
    alarm 1;
    die $cut;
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

our @lists;         # the expressions of fields 1-3 of the request record, while list_texts runs
our $scope_key;     # while list_texts runs: the stop's package and pragmas (see quick_value)
our $list;          # while list_texts runs: the list being evaluated (its request field)
our @exprs;         # and its expressions

# The values record for the request record $watch_request (see update_watches).
sub watch_values {
    my @split = split /\x1e/, $watch_request, -1;
    my @fields = map { defined $split[$_] ? $split[$_] : '' } 0 .. 3;
    my $first = '';
    if (length $fields[0]) {
        local $limit = 0;
        $evalarg = $fields[0];
        $first = Devel::Perlscope::Format::one_line(&evaluate);
    }
    local @lists = @fields[1 .. 3];
    local $limit = WATCH_LIMIT;
    local $quiet = 1;
    local $guarded_run = \&list_texts;
    return join(LIST_SEPARATOR, $first, (length join('', @lists) ? &with_guards : ('', '', '')));
}

# The value texts of the lists in @lists, one field each, under the guards of with_guards set up
# once for all of them. The expressions share one alarm when a monotonic clock is at hand (two
# system calls a stop instead of two an expression); each still runs $limit seconds at most.
sub list_texts {
    local $in_lists = 1;
    local $scope_key = join "\0", $evalpkg, $evalhints || 0,
        defined $evalwarn ? unpack('H*', $evalwarn) : '',
        $evalhh ? map { ($_, defined $evalhh->{$_} ? $evalhh->{$_} : '') } sort keys %$evalhh : ();
    local $alarm_shared = $limit && alarm_clock() ? 1 : 0;
    my $until = time + STOP_BUDGET;
    my @out;
    alarm $limit if $alarm_shared;
    my $ok = eval {
        for my $field (@lists) {
            local $list = $field;
            local @exprs = split /\t/, $field, -1;
            my $read = &read_unscoped;
            if (!ref $read) {       # the line of the whole list
                push @out, $read;
                next;
            }
            my @values;
            for my $i (0 .. $#exprs) {
                my $e = $exprs[$i];
                push @values, !length $e ? '' : defined $read->[$i] ? $read->[$i]
                    : time >= $until ? STOPPED_TEXT : do {
                        $evalarg = $e;
                        $expr_started = $clock->() if $alarm_shared;
                        &quick_value // Devel::Perlscope::Format::one_line(&evaluate);
                    };
            }
            push @out, join(EXPR_SEPARATOR, @values);
        }
        1;
    };
    my $err = $@;
    alarm 0 if $alarm_shared;
    die $err unless $ok;
    return @out;
}

# Whether $clock and $ualarm are there, found the first time.
sub alarm_clock {
    if (!defined $clock) {
        my ($gettime, $u, $constant) = map { Devel::Perlscope::Native::fn('Time::HiRes', $_) }
            qw(clock_gettime ualarm constant);
        my ($error, $monotonic) = $constant ? $constant->('CLOCK_MONOTONIC') : (1);
        ($clock, $ualarm) = $gettime && $u && !$error ? (sub { $gettime->($monotonic) }, $u) : (0, 0);
    }
    return $clock ? 1 : 0;
}

# The lists' expressions of these forms are read more directly than evaluate reads them, with
# the same context and value text:
# - Expressions that cannot name a lexical: special variables ($_ $0 $1 $& $/ ${^NAME} $^W @_...)
#   and names with a package ($main::x), in scalar context, or in list context for an @... that
#   evaluate does not take by reference. Each is compiled once per package and pragmas of the
#   stop and per context, as a sub that sees no lexicals (Unscoped), with the prelude of any
#   evaluation; called with "&", it sees the script's @_.
# - A lexical by its name ($x, @x, %x): the variable the name stands for at the stop, found in the
#   running sub's pad (Devel::Perlscope::Lexicals); when that cannot be told, evaluate reads it.
my $unscoped = qr/\A\s*(?:[\$\@%](?:[!"#\$%&'()*+,.\/:;<=>?\@\[\\\]^`|~-]|[0-9]+|\^[A-Z\[\\\]^_?]
                            |\{\^[A-Za-z_]\w*\}|(?:[A-Za-z_]\w*)?(?:::\w+)+)
                      |[\$\@%]_)\s*\z/x;
my $lexical = qr/\A\s*([\$\@%])([A-Za-z_]\w*)\s*\z/;
my %form;               # expression => ['s' or 'l'] (unscoped), [sigil, name] (lexical) or [] (evaluate)
my %list_code;          # "context, expression, scope key" and "\0list\0scope key" (read_unscoped)
                        # => the compiled sub, or 0: it does not compile
my %read_plan;          # list => [[indexes of its expressions read_unscoped reads], [their contexts],
                        # whether they are all its expressions]
BEGIN { $DB::{MAX_LIST_CODE} = \1000 }    # compiled subs and expressions kept, a constant sub

# The form of $evalarg (see %form), found once.
sub list_form {
    %form = () if keys %form >= MAX_LIST_CODE;
    # "my $_" was allowed before perl 5.24.
    return $form{$evalarg} = $evalarg =~ $unscoped && ($] >= 5.024 || $evalarg !~ /_/)
        ? ($evalarg =~ /\A\s*\$/ ? ['s'] : $evalarg =~ /\A\s*\@/ && !named_variable() ? ['l'] : [])
        : $evalarg =~ $lexical ? [$1, "$1$2"] : [];
}

# The value lines of those of @exprs that cannot name a lexical, as quick_value gives them, read
# all at once by one compiled sub (one call and one prelude instead of one each), at their indexes
# in @exprs; when they are all the list's expressions, the line of the whole list. None when there
# are fewer than two, when a frame is chosen, and when the read died or was cut short (only a tied
# variable's code can do that): quick_value then reads each by itself.
# Called with "&": @_ is the script's.
sub read_unscoped {
    return [] if $frame;
    my $plan = $read_plan{$list};
    if (!$plan) {
        %read_plan = () if keys %read_plan >= MAX_LIST_CODE;
        my (@at, @how);
        my $all = 1;
        for my $i (0 .. $#exprs) {
            next unless length $exprs[$i];
            local $evalarg = $exprs[$i];
            my ($how, $name) = @{ $form{$evalarg} || &list_form };
            if (!defined $how || defined $name) { $all = 0; next }
            push @at, $i;
            push @how, $how;
        }
        $plan = $read_plan{$list} = [\@at, \@how, $all];
    }
    my ($at, $how, $all) = @$plan;
    return [] if @$at < 2;
    my $key = "\0$list\0$scope_key";
    my $code = $list_code{$key} // unscoped_sub($key, read_code()) or return [];
    my @v;
    ($timed_out, $interrupted) = (0, 0);
    $expr_started = $clock->() if $alarm_shared;
    my $ok = eval {
        $DB::interruptible = 1;
        @v = &$code;
        $DB::interruptible = 0;
        1;
    };
    $DB::interruptible = 0;
    return [] if !$ok || $timed_out || $interrupted || @v != ($all ? 1 : @$at);
    return $v[0] if $all;
    my @text;
    @text[@$at] = @v;
    return \@text;
}

# The body of read_unscoped's sub for the expressions of @exprs at the indexes @$at, in the
# contexts @$how: their value lines; the line of the whole list (the lines joined, an empty
# expression an empty line) when they are all of its expressions ($all).
sub read_code {
    my ($at, $how, $all) = @{ $read_plan{$list} };
    my @lines = map { line_code($exprs[$at->[$_]], $how->[$_]) } 0 .. $#$at;
    return '(' . join(', ', @lines) . "\n)" unless $all;
    my @parts = map { length $_ ? shift @lines : "''" } @exprs;
    return 'join("\\t", ' . join(', ', @parts) . "\n)";
}

# The code that gives the value line of expression $e in context $how ('s' or 'l') as
# quick_value makes it, for the compiled sub of read_unscoped. A defined plain value of printable
# ASCII, the most frequent, is taken as it is right there (Format::scalar_line's first case; the
# reference test comes first, so no overload runs); anything else goes to Format.
sub line_code {
    my ($e, $how) = @_;
    return "Devel::Perlscope::Format::one_line(Devel::Perlscope::Format::list_text([$e\n]))"
        if $how eq 'l';
    return "do { my \$v = scalar($e\n); !defined \$v ? 'undef' : !ref \$v && \$v !~ /[^\\x20-\\x7e]/"
         . ' && length $v <= Devel::Perlscope::Format::MAX_BYTES ? "$v" : Devel::Perlscope::Format::scalar_line($v) }';
}

# Compiles the prelude and $body as a sub that sees no lexicals and keeps it in %list_code at
# $key; returns it, or 0 when it does not compile.
sub unscoped_sub {
    my ($key, $body) = @_;
    %list_code = () if keys %list_code >= MAX_LIST_CODE;
    local $^P = 0;
    local $unscoped_code = 'sub { ' . prelude() . $body . '}';
    return $list_code{$key} = Devel::Perlscope::Unscoped::run() || 0;
}

# The value text of $evalarg when it has one of the forms above, as evaluate gives it, made one
# line (Format::one_line); undef when evaluate is to read it (also for a frame chosen in the call
# stack). Called with "&": @_ is the script's.
sub quick_value {
    return undef if $frame;
    my ($how, $name) = @{ $form{$evalarg} || &list_form } or return undef;
    my ($ref, $code);
    if (defined $name) {
        load('Devel/Perlscope/Lexicals.pm') unless defined &lexical_ref;
        $ref = lexical_ref($name) or return undef;
        # An array or hash is taken by reference, as evaluate takes a named one.
        return Devel::Perlscope::Format::one_line(Devel::Perlscope::Format::dump_value($ref)) if $how ne '$';
    } else {
        my $key = join "\0", $how, $evalarg, $scope_key;
        $code = $list_code{$key} // unscoped_sub($key, "$evalarg\n;") or return undef;
    }
    my @v;
    ($timed_out, $interrupted) = (0, 0);
    my $ok = eval {
        $DB::interruptible = 1;
        if (!$code)        { $v[0] = $$ref }
        elsif ($how eq 'l') { @v = &$code }
        else               { $v[0] = &$code }
        $DB::interruptible = 0;
        1;
    };
    $DB::interruptible = 0;
    return Devel::Perlscope::Format::one_line(error_text($cut)) if $interrupted || $timed_out;
    return Devel::Perlscope::Format::one_line(error_text($@)) unless $ok;
    return $how eq 'l' ? Devel::Perlscope::Format::one_line(Devel::Perlscope::Format::list_text(\@v))
                       : Devel::Perlscope::Format::scalar_line($v[0]);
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
