# Devel::Perlscope::Session: the debugger proper, in package DB: DB::DB, which perl calls at the
# statements where the script may stop; serving a stop (where it stands, the watches, the command
# loop); the die handler and the END block; attaching to the window and detaching. What a debug
# run may not need (commands, evaluation, a die's or a warning's stop, the end of the program) is
# compiled once it is needed.
package DB;

# strict and all warnings: the bits the pragmas set, set without loading them
BEGIN { $^H |= 0x602; ${^WARNING_BITS} = "\x55" x 32 }

require Devel::Perlscope::Native;
require Devel::Perlscope::Channel;

# ---------------------------------------------------------------------------------------------
# Protocol constants. Part of the channel protocol: change both sides.

BEGIN {
    my %constant = (
        M_SCRIPT_NAME   => 'ScriptName',
        M_CURRENT_LINE  => 'CurrentLine',
        M_COMMAND       => 'Command',
        M_WATCHES       => 'Watches',
        M_REPLY         => 'Reply',
        M_BP_SET        => 'BreakpointSet',
        M_BP_CLEARED    => 'BreakpointCleared',
        M_BP_ALL_CLEARED=> 'AllBreakpointsCleared',
        M_SET_LINE_TEXT => 'SetLineText',
        M_SET_LINE_COUNT=> 'SetLineCount',
        M_SET_BASE_DIR  => 'SetBaseDirectory',
        M_SHOW_STACK    => 'ShowCallStack',
        M_NEW_TEMP_FILE => 'NewTempFile',

        LIST_SEPARATOR  => "\x1e",      # between the fields of Watches and the call-stack entries
        EXPR_SEPARATOR  => "\t",        # between the expressions (and values) of one list
        REPLY_END       => "\n",        # every reply ends with one character the window drops
        ENDED_LINE      => -1,          # CurrentLine once the program has ended
        MAX_SOURCE_LINES => 32767,      # SetLineCount takes a 16-bit count
        POLL_MS         => 60000,       # one long poll of Command
        DEFAULT_CONDITION => '1',

        # Command texts (see run_command for what each does).
        C_GO => 'c', C_STEP => 's', C_NEXT => 'n', C_RETURN => 'r', C_QUIT => 'q', C_BREAK => 'break',
        C_DELETE_ALL => 'B *', C_SOURCE => 'source', C_WATCHES => 'watches', C_STACK => 'T',
        REPLY_OK => 'ok',
        # Value texts of evaluations that did not finish.
        STOPPED_TEXT => '(stopped after 1 s)', INTERRUPTED_TEXT => 'interrupted',
        WATCH_LIMIT     => 1,           # seconds one automatic evaluation may run
        STOP_BUDGET     => 3,           # seconds the automatic evaluations of one stop may run
    );
    # Constant subs, made as the constant pragma makes them.
    $DB::{$_} = \$constant{$_} for keys %constant;
}

# ---------------------------------------------------------------------------------------------
# State.

# Perl's own debugger interface.
our ($single, $signal, $trace, $sub, %sub);
$single = 0;        # no stops while the script compiles; perl sets it at run start ($^P & 0x20)
$signal = 0;
$trace  = 0;

our $over = 0;      # DB::sub runs the callee with $single off while this is set
our @saved;         # the script's $@ $! $^E $, $/ $\ $^W while a stop is served
our ($evalpkg, $evalhints, $evalhh, $evalwarn) = ('main', 0, undef, undef);  # where code is compiled
our $evalarg;       # the expression or statement being evaluated
our $command;       # the command text being carried out

# Shared with Devel::Perlscope::Commands and Devel::Perlscope::Eval.
our $chan;          # Devel::Perlscope::Channel; undef when not attached (any more)
our $owner = $$;    # only this process talks to the window; a forked child detaches
our $mode = 'step'; # 'step', 'over', 'out' or 'run': what the script does until the next stop
our $target = 0;    # over: sub depth at which to stop; out: caller() index that must vanish
our %bp;            # $bp{$file}{$line} = condition text, breakpoints set by the window
our %temp;          # "$file\0$line" => [$file, $line], one-shot targets of "c N" and "u N"
our $cur_file;      # the file last sent as ScriptName
our ($stop_file, $stop_line);   # where the script stands during a stop
our $started = 0;   # the first stop has been made
our $ended = 0;     # serving commands after the program's end
our $hooked = 0;    # DB::sub is installed
our $in_stop = 0;   # a stop is being served (the die hook must not start another)
our $interruptible = 0;  # an evaluation runs that the window's Break ends (Eval's run_code)
our $from_die = 0;  # the stop being served is a die's or a warn's (served outside DB::DB)
our $inherited = 0; # a followed child has the breakpoints it kept still to confirm (Fork)
# Why the stop being served is made, as the fields of a version-2 stop: reason ('start', 'step',
# 'breakpoint', 'target', 'break', 'die', 'evaldie', 'warn', 'end') and, by reason, message,
# condition or status. Part of the channel protocol: change both sides.
our %why;
our $last_die;      # [text, at run time] of the last die nothing caught: the end's message
our @start_breakpoints;  # { file, line, condition } the version-2 window remembers (create)
our $limit;         # seconds run_code lets code run (Devel::Perlscope::Eval)
our $watch_request; # the request record watch_values evaluates (Devel::Perlscope::Eval)
# Where the script stops besides its breakpoints and steps (the window's options, command "o"):
# a die that nothing catches, a die inside an eval, a warning; and whether a forked child is
# debugged in a window of its own (Devel::Perlscope::Fork).
our @returned;      # what subs returned since the script resumed (Devel::Perlscope::Commands)
our %stop_on = (die => 1, evaldie => 0, warn => 0, fork => 1);

# ---------------------------------------------------------------------------------------------
# Stopping: DB::DB runs at statements when $single or $signal is set or the line has a breakpoint.

sub DB {
    return if $in_stop;         # evaluations of a stop served outside DB::DB (die, end) run on
    unless ($chan) { $single = 0; return }
    # A "do FILE" that may have breakpoints compiles (Devel::Perlscope::Files).
    if ($trace && defined &Devel::Perlscope::Files::watched_statement) {
        return unless Devel::Perlscope::Files::watched_statement();
    }
    # Fast path of "r": every statement left in the frame being left comes here.
    if ($mode eq 'out' && !$signal && defined caller($target)) {
        my (undef, $f, $l) = caller;
        return unless ($bp{$f} && exists $bp{$f}{$l}) || exists $temp{"$f\0$l"};
    }
    if ($$ != $owner) {         # a forked child: a window of its own, or no debugger
        load('Devel/Perlscope/Fork.pm') unless defined &follow_child;
        return unless &follow_child;
    }
    if ($INC{'threads.pm'} && threads->tid) { $single = 0; return }
    # While the script compiles and its INIT blocks run, only a breakpoint stops.
    if (!$started && ${^GLOBAL_PHASE} ne 'RUN') {
        my (undef, $f, $l) = caller;
        return unless $bp{$f} && exists $bp{$f}{$l};
    }

    my @c = caller 0;
    ($evalpkg, $stop_file, $stop_line, $evalhints, $evalwarn, $evalhh) = @c[0, 1, 2, 8, 9, 10];
    @saved = ($@, $!, $^E, $,, $/, $\, $^W);
    local $from_die = 0;
    &guarded;                   # "&": the script's @_ stays visible to evaluations
    ($@, $!, $^E, $,, $/, $\, $^W) = @saved;
}

# Runs decide (or, for the die hook, serve_stop) with the script's alarm held and its die
# handler kept out; a broken channel or a failure of our own detaches.
sub guarded {
    my $alarm = alarm 0;        # a pending alarm of the script must not fire inside the debugger
    my $sent = $chan ? $chan->requests_sent : 0;
    my $ok = do {
        local $SIG{__DIE__};
        local $in_stop = 1;
        eval { $from_die ? &serve_stop : &decide; 1 };
    };
    my $err = $@;
    detach($err) unless $ok;
    # Nothing to settle when nothing was asked (a breakpoint whose condition is false) and no
    # signal came: a line the window writes meanwhile raises it.
    &settle_signal if !$chan || $signal || $chan->requests_sent != $sent;
    alarm $alarm if $alarm;
}

# The answers to our own requests raise the signal too: keep it only for a command still to be
# taken.
sub settle_signal {
    $signal = $chan && $chan->attention_due ? 1 : 0;
}

# Takes a command that became pending while the script ran, then stops when something says so.
sub decide {
    my $why = '';
    $why = &take_pending if $signal;
    if (!$why && exists $temp{"$stop_file\0$stop_line"}) {
        $why = 'target';
    }
    if (!$why && $bp{$stop_file} && defined($evalarg = $bp{$stop_file}{$stop_line})) {
        load('Devel/Perlscope/Eval.pm') unless defined &condition_holds;
        # A condition that runs too long, or is ended by a Break, holds: the stop shows it.
        local $limit = WATCH_LIMIT;
        $why = 'breakpoint' if &condition_holds;
    }
    if (!$why && ($started || ${^GLOBAL_PHASE} eq 'RUN')) {
        if    ($mode eq 'step') { $why = 'step' }
        elsif ($mode eq 'over') { $why = 'step' if (stack_shape())[2] <= $target }
        elsif ($mode eq 'out')  { $why = 'step' if (stack_shape())[0] < $target }
        else                    { $single = 0; $over = 0 }  # a local() in DB::sub gave $single back
    }
    return unless $why;
    local %why = (reason => $started ? $why : 'start');
    $why{condition} = $bp{$stop_file}{$stop_line} if $why eq 'breakpoint' && $started;
    &serve_stop;
}

# The window wrote an attention line: a command is pending while nobody polls. "break" stops
# here; execution commands change what the script does from here on; others are carried out at
# once and the script runs on.
sub take_pending {
    $chan->drain;
    while (1) {
        my $cmd = $chan->get(M_COMMAND);
        return '' if $cmd eq '';
        $chan->put(M_COMMAND, '');
        return 'break' if $cmd eq C_BREAK;
        $command = $cmd;
        return '' if &run_command;
    }
}

sub serve_stop {
    clear_targets() if %temp;
    flush_output();
    if ($chan->version >= 2) {
        $cur_file = $stop_file;
        $started = 1;
        &report_stop;
        &confirm_inherited if $inherited;   # a forked child's first stop (Devel::Perlscope::Fork)
        &command_loop;
        $chan->set_async(1) if $chan;
        return;
    }
    $chan->set_async(0);        # standing still: every line is read here, no signals needed
    if (!defined $cur_file || $cur_file ne $stop_file) {
        $chan->put(M_SCRIPT_NAME, "$stop_file");
        $cur_file = $stop_file;
    }
    $chan->put(M_CURRENT_LINE, 0 + $stop_line);
    $started = 1;
    load('Devel/Perlscope/Eval.pm') unless defined &update_watches;
    &update_watches;    # the window's expression lists show the values at every stop
    &command_loop;
    $chan->set_async(1) if $chan;
}

# The script's output so far shows up while it stands still.
sub flush_output {
    Devel::Perlscope::Channel::flush_std();
}

# Version 2: the stop request, with %why, and the values of the last request record the window
# sent (the lists' values at every stop but the end, where the lists keep the last values, as
# in version 1); its answer is the first command, in $command. The signal-driven I/O that the
# running script had stays on while the values are evaluated, as an evaluation wants it, and is
# turned off for the exchange: standing still, every line is read here, no signals needed.
sub report_stop {
    my %req = (%why, file => "$cur_file", line => 0 + (defined $stop_line ? $stop_line : ENDED_LINE));
    if (defined(my $request = $chan->request) && !$ended) {
        load('Devel/Perlscope/Eval.pm') unless defined &watch_values;
        local $watch_request = $request;
        @req{qw(exprs values)} = ($request, &watch_values);
    }
    if (@returned) {    # what the subs just stepped over or out of returned (DB::sub)
        load('Devel/Perlscope/Tree.pm') unless defined &returned_texts;
        $req{returned} = join '', map { join("\x1f", @$_) . "\x1e" } returned_texts();
    }
    $chan->set_async(0);
    $command = $chan->stop(\%req);
}

# Carries out commands until an execution command arrives. Version 1 polls Command and clears
# each command it takes; version 2 starts from the stop's command in $command and asks for each
# next one with "next", which carries the reply and values of the one before.
sub command_loop {
    if ($chan->version >= 2) {
        while ($chan) {
            last if length $command && &run_command;
            $command = $chan->next_command if $chan;
        }
        $chan->end_stop if $chan;
        return;
    }
    while ($chan) {
        my $cmd = $chan->get(M_COMMAND, POLL_MS);
        next if $cmd eq '';
        $chan->put(M_COMMAND, '');
        $command = $cmd;
        return if &run_command;
    }
}

# A die that nothing catches stops where it happened, before anything unwinds; so does a die
# inside an eval when the window asks for it.
sub on_die {
    return if !$chan || $in_stop || $$ != $owner;
    my @c = caller 0;
    return if $c[0] eq 'DB';    # thrown inside the debugger
    my $caught = $^S && (${^GLOBAL_PHASE} ne 'END' && ${^GLOBAL_PHASE} ne 'INIT' || caught());
    # While perl compiles ($^S undefined) an eval around a require may still catch it.
    $last_die = [message_text($_[0]), defined $^S] unless $caught;
    # Nothing runs yet, or thrown by perl where no statement stands ("END failed").
    return if !defined $^S || !$c[2];
    return unless $stop_on{$caught ? 'evaldie' : 'die'};
    local %why = (reason => $caught ? 'evaldie' : 'die',
        message => $caught ? message_text($_[0]) : $last_die->[0]);
    @saved = ($_[0], $!, $^E, $,, $/, $\, $^W);    # $@ shows the message that is being thrown
    load('Devel/Perlscope/Throws.pm') unless defined &stop_at_caller;
    &stop_at_caller;
    (undef, $!, $^E, $,, $/, $\, $^W) = @saved;   # a die exits with errno when it is set
    return;
}

# A die's or a warning's message as bytes: its text in full, or the dump of an exception object
# (no overload of it runs).
sub message_text {
    my ($m) = @_;
    if (ref $m) {
        load('Devel/Perlscope/Format.pm') unless defined &Devel::Perlscope::Format::dump_value;
        $m = Devel::Perlscope::Format::dump_value($m);
    }
    $m = defined $m ? "$m" : '';
    utf8::encode($m) if utf8::is_utf8($m);
    return $m;
}

# Whether an eval of the script catches the die being thrown in an END or INIT block: perl's own
# eval around the block (file line 0) does not count, the script cannot catch what dies there.
sub caught {
    my $inner = 'DB::on_die';
    for (my $i = 1; my @f = caller $i; $i++) {
        return 1 if $f[3] eq '(eval)' && ($f[2] || $inner !~ /::(?:END|INIT)\z/);
        $inner = $f[3];
    }
    return 0;
}

# The program has ended (our END block runs last): Devel::Perlscope::End, compiled then, reports
# it, with the exit status, when this process has a window.
END {
    my $status = $?;
    local $?;           # our requests must not change the script's exit status
    if ($chan && $$ == $owner) {
        load('Devel/Perlscope/End.pm') unless defined &ended;
        ended($status);
    }
}

# ---------------------------------------------------------------------------------------------
# Commands, and the breakpoints they leave for perl.

# Carries out $command; Devel::Perlscope::Commands, which does it, is compiled at the first one.
# Returns true for an execution command: the stop is over.
sub run_command {
    load('Devel/Perlscope/Commands.pm') unless defined &carry_out;
    &carry_out;
}

# Compiles one of the debugger's own files that a debug run may not need, once it is needed.
sub load {
    Devel::Perlscope::Native::load_own(@_);
}

# Perl calls this after each require has compiled its file: breakpoints of a file required
# again (after a delete from %INC) go onto its new ops; in version 2 the window's breakpoints for
# the file are armed. ("do FILE" has no such hook: see Devel::Perlscope::Files.)
sub postponed {
    my ($g) = @_;
    return unless $chan && ref \$g eq 'GLOB';
    my $f = ${*$g};
    if (my $lines = $bp{$f}) {
        for my $l (keys %$lines) {
            breakable($f, $l) ? flag($f, $l, 1) : delete $lines->{$l};
        }
    }
    Devel::Perlscope::Files::compiled($f) if defined &Devel::Perlscope::Files::compiled;
}

# ---------------------------------------------------------------------------------------------
# Attaching and detaching.

# Ends the session in this process without a word: hooks and breakpoints off, channel closed
# (only our handle: after a fork the parent keeps talking). Hooks, breakpoints and targets exist
# only once commands came, and with them Devel::Perlscope::Commands.
sub drop {
    $chan->close_channel if $chan;
    undef $chan;
    hooks_off() if $hooked;
    $single = 0;
    $over = 0;
    $mode = 'run';
    for my $f (keys %bp) {
        for my $l (keys %{ $bp{$f} }) { flag($f, $l, 0) }
    }
    %bp = ();
    clear_targets() if %temp;
}

# The channel broke (or the debugger itself failed): the script runs on to its end.
sub detach {
    my ($err) = @_;
    my $why = ref $err eq 'Devel::Perlscope::Channel::Broken' ? $err->why : "internal error: $err";
    $why =~ s/\n+\z//;
    drop();
    local $SIG{__WARN__};
    warn "Devel::Perlscope: lost the perlscope window ($why);"
       . " the script runs on without the debugger.\n";
}

sub attach {
    my ($c, $err) = Devel::Perlscope::Channel->open_channel;
    if (!$c) {
        $^P &= ~0x20;       # no single step at run start
        local $SIG{__WARN__};
        warn "Devel::Perlscope: $err; the script runs without the debugger.\n";
        return;
    }
    $chan = $c;
    my $ok = eval {
        @start_breakpoints = $chan->create;
        my $getcwd = Devel::Perlscope::Native::fn('Cwd', 'getcwd');
        $chan->call(M_SET_BASE_DIR, $getcwd ? $getcwd->() : '');
        if ($chan->version >= 2) {      # breakpoints in any file, armed as the files compile
            load('Devel/Perlscope/Files.pm');
            Devel::Perlscope::Files::arm_all(\@start_breakpoints);
        }
        1;
    };
    if (!$ok) { $^P &= ~0x20; detach($@); return }
    &settle_signal;
    $SIG{__DIE__} = \&on_die;
    unless (defined &CORE::GLOBAL::fork) {
        *CORE::GLOBAL::fork = sub () {
            load('Devel/Perlscope/Fork.pm') unless defined &fork_made;
            &fork_made;
        };
    }
}

1;
