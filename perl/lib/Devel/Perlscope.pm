# Devel::Perlscope: the debugger that "perl -d:Perlscope script.pl" loads into the interpreter.
# It stops the script, tells one perlscope window where it stands, and carries out the command
# texts the window hands it: stepping, breakpoints, evaluation, console, call stack and source.
# The channel itself is Devel::Perlscope::Channel; value texts come from Devel::Perlscope::Format.
package Devel::Perlscope;

our $VERSION = '1.00';

package DB;

# Helper modules are compiled with $^P off: the user never steps into them, and calls made from
# them never reach DB::sub.
BEGIN { local $^P = 0; require strict; require warnings; }
use strict;
use warnings;
no warnings 'once';
BEGIN {
    local $^P = 0;
    require Cwd;
    require IO::Handle;
    require POSIX;
    require Scalar::Util;
    require Devel::Perlscope::Channel;
    require Devel::Perlscope::Format;
}

# ---------------------------------------------------------------------------------------------
# Protocol constants. Part of the channel protocol: change both sides.

use constant {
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
    MAX_SOURCE_LINES=> 32767,       # SetLineCount takes a 16-bit count
    POLL_MS         => 60000,       # one long poll of Command
    DEFAULT_CONDITION => '1',
};

# Command texts (see run_command for what each does).
use constant {
    C_GO => 'c', C_STEP => 's', C_NEXT => 'n', C_RETURN => 'r', C_QUIT => 'q', C_BREAK => 'break',
    C_DELETE_ALL => 'B *', C_SOURCE => 'source', C_WATCHES => 'watches', C_STACK => 'T',
};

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

my $chan;           # Devel::Perlscope::Channel; undef when not attached (any more)
my $owner = $$;     # only this process talks to the window; a forked child detaches
my $mode = 'step';  # 'step', 'over', 'out' or 'run': what the script does until the next stop
my $target = 0;     # over: sub depth at which to stop; out: caller() index that must vanish
my %bp;             # $bp{$file}{$line} = condition text, breakpoints set by the window
my %temp;           # "$file\0$line" => [$file, $line], one-shot targets of "c N" and "u N"
my $cur_file;       # the file last sent as ScriptName
my ($stop_file, $stop_line);    # where the script stands during a stop
my $started = 0;    # the first stop has been made
my $ended = 0;      # serving commands after the program's end
my $hooked = 0;     # DB::sub is installed
our $in_stop = 0;   # a stop is being served (the die hook must not start another)
our $from_die = 0;  # the stop being served is an uncaught die's

# ---------------------------------------------------------------------------------------------
# Stopping: DB::DB runs at statements when $single or $signal is set or the line has a breakpoint.

sub DB {
    unless ($chan) { $single = 0; return }
    # Fast path of "r": every statement left in the frame being left comes here.
    if ($mode eq 'out' && !$signal && defined caller($target)) {
        my (undef, $f, $l) = caller;
        return unless ($bp{$f} && exists $bp{$f}{$l}) || exists $temp{"$f\0$l"};
    }
    if ($$ != $owner) { drop(); return }
    if ($INC{'threads.pm'} && threads->tid) { $single = 0; return }
    return if !$started && ${^GLOBAL_PHASE} ne 'RUN';      # INIT blocks run before the script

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
    my $ok = do {
        local $SIG{__DIE__};
        local $in_stop = 1;
        eval { $from_die ? &serve_stop : &decide; 1 };
    };
    my $err = $@;
    detach($err) unless $ok;
    &settle_signal;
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
        $why = 'breakpoint' if &condition_holds;
    }
    if (!$why) {
        if    ($mode eq 'step') { $why = 'step' }
        elsif ($mode eq 'over') { $why = 'step' if (stack_shape())[2] <= $target }
        elsif ($mode eq 'out')  { $why = 'step' if (stack_shape())[0] < $target }
        else                    { $single = 0; $over = 0 }  # a local() in DB::sub gave $single back
    }
    &serve_stop if $why;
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
    $chan->set_async(0);        # standing still: every line is read here, no signals needed
    clear_targets();
    flush_output();
    if (!defined $cur_file || $cur_file ne $stop_file) {
        $chan->put(M_SCRIPT_NAME, "$stop_file");
        $cur_file = $stop_file;
    }
    $chan->put(M_CURRENT_LINE, 0 + $stop_line);
    $started = 1;
    &update_watches;    # the window's expression lists show the values at every stop
    &command_loop;
    $chan->set_async(1) if $chan;
}

# The script's output so far shows up while it stands still.
sub flush_output {
    STDOUT->flush if defined fileno STDOUT;
    STDERR->flush if defined fileno STDERR;
}

# Polls Command until an execution command arrives; clears each command it takes.
sub command_loop {
    while ($chan) {
        my $cmd = $chan->get(M_COMMAND, POLL_MS);
        next if $cmd eq '';
        $chan->put(M_COMMAND, '');
        $command = $cmd;
        return if &run_command;
    }
}

# A die that nothing catches stops where it happened, before anything unwinds.
sub on_die {
    return if !$chan || $in_stop || !defined $^S || $^S || $$ != $owner;
    my @c = caller 0;
    return if $c[0] eq 'DB';    # thrown inside the debugger: not the script's stop
    ($evalpkg, $stop_file, $stop_line, $evalhints, $evalwarn, $evalhh) = @c[0, 1, 2, 8, 9, 10];
    @saved = ($_[0], $!, $^E, $,, $/, $\, $^W);    # $@ shows the message that is being thrown
    {
        my @f = caller 1;
        @_ = $f[4] ? @DB::args : ();              # evaluations see the dying sub's arguments
    }
    local $from_die = 1;
    &guarded;
    (undef, $!, $^E, $,, $/, $\, $^W) = @saved;   # a die exits with errno when it is set
    return;
}

# The program has ended (our END block runs last): report it and keep serving commands until an
# execution command or q.
sub ended {
    return if !$chan || $$ != $owner || ($INC{'threads.pm'} && threads->tid);
    hooks_off();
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
            if (!defined $cur_file) {   # it never stopped: no statement ran, or none compiled
                $cur_file = $stop_file = "$0";
                $chan->put(M_SCRIPT_NAME, $cur_file);
            }
            $chan->put(M_CURRENT_LINE, ENDED_LINE);
            &command_loop;
            $chan->release if $chan;
            1;
        };
    };
    my $err = $@;
    $ok ? drop() : detach($err);
    ($@, $!, $^E, $,, $/, $\, $^W) = @saved;
}

END {
    local $?;           # our requests must not change the script's exit status
    ended();
}

# ---------------------------------------------------------------------------------------------
# Commands.

# Carries out $command. Returns true for an execution command: the stop is over.
sub run_command {
    my $c = $command;
    if ($c eq C_GO)      { resume('run'); return 1 }
    if ($c eq C_STEP)    { resume('step'); return 1 }
    if ($c eq C_NEXT)    { resume('over'); return 1 }
    if ($c eq C_RETURN)  { resume('out'); return 1 }
    if ($c eq C_QUIT)    { quit(); return 1 }
    if ($c =~ /\Ac ([0-9]+)\z/) { add_target($1); resume('run'); return 1 }
    if ($c =~ /\Au ([0-9]+)\z/) { add_target($1); resume('out'); return 1 }
    if ($c eq C_BREAK)   { return 0 }   # already stopped
    if ($c =~ /\Ab\? ([0-9]+)\z/) {
        $chan->put(M_REPLY, (breakable($cur_file, $1) ? '1' : '0') . REPLY_END);
    } elsif ($c =~ /\Ab ([0-9]+)(?: (.*))?\z/s) {
        set_breakpoint($1, defined $2 ? $2 : DEFAULT_CONDITION);
    } elsif ($c =~ /\AB ([0-9]+)\z/) {
        clear_breakpoint($cur_file, $1);
        $chan->call(M_BP_CLEARED, 0 + $1);
    } elsif ($c eq C_DELETE_ALL) {
        for my $l (keys %{ $bp{$cur_file} || {} }) { clear_breakpoint($cur_file, $l) }
        delete $bp{$cur_file};
        $chan->call(M_BP_ALL_CLEARED);
    } elsif ($c eq C_SOURCE) {
        send_source();
    } elsif ($c eq C_WATCHES) {
        &update_watches;
    } elsif ($c =~ /\Ae (.*)\z/s) {
        $evalarg = $1;
        $chan->put(M_REPLY, Devel::Perlscope::Format::one_line(&evaluate) . REPLY_END);
    } elsif ($c =~ /\Ax (.*)\z/s) {
        $evalarg = $1;
        $chan->put(M_REPLY, &console . REPLY_END);
    } elsif ($c eq C_STACK) {
        show_call_stack();
    } else {
        $chan->put(M_REPLY, Devel::Perlscope::Format::one_line("unknown command: $c") . REPLY_END);
    }
    return 0;
}

# Sets what the script does until the next stop.
#   step: stop at the next statement anywhere;          DB::sub off
#   over: stop at a statement no deeper than this sub;  DB::sub on, callees run without stops
#   out:  stop once this sub's frame is gone;           DB::sub on, as over
#   run:  stop only at breakpoints and targets;         DB::sub off
sub resume {
    my ($m) = @_;
    return if $ended;
    if ($m eq 'over' || $m eq 'out') {
        hooks_on();     # first: caller() hides the DB::sub frames only while it is installed
        my ($n, $inner, $depth) = stack_shape();
        if ($m eq 'over') {
            $target = $depth;
        } elsif (defined $inner) {
            $target = $n - $inner + 1;  # the frame's index counted from the outside
        } else {
            $m = 'run';                 # no sub to leave at the top level
        }
    }
    $mode = $m;
    if ($m eq 'run' || $m eq 'step') {
        hooks_off();
        $over = 0;
        $single = $m eq 'step' ? 1 : 0;
    } else {
        $over = 1;
        $single = 2;
    }
}

sub quit {
    my $was_ended = $ended;
    $chan->release;
    drop();
    CORE::exit(0) unless $was_ended;
}

# ---------------------------------------------------------------------------------------------
# Breakpoints: perl stops at a line whose entry in %{"main::_<$file"} is true. Only setting the
# entry false clears the op's flag; deleting it does not.

sub breakable {
    my ($f, $l) = @_;
    no strict 'refs';
    no warnings;
    return 0 unless defined $f && $l >= 1 && exists $main::{"_<$f"};
    my $lines = \@{"main::_<$f"};
    return $l <= $#$lines && defined $lines->[$l] && $lines->[$l] != 0;
}

sub flag {
    my ($f, $l, $on) = @_;
    no strict 'refs';
    ${"main::_<$f"}{$l} = $on ? 1 : 0;
    delete ${"main::_<$f"}{$l} unless $on;
}

sub set_breakpoint {
    my ($l, $cond) = @_;
    return unless breakable($cur_file, $l);    # the window learns it only from the confirmation
    $bp{$cur_file}{$l} = $cond;
    flag($cur_file, $l, 1);
    $chan->call(M_BP_SET, 0 + $l, "$cond");
}

sub clear_breakpoint {
    my ($f, $l) = @_;
    return unless $bp{$f} && exists $bp{$f}{$l};
    delete $bp{$f}{$l};
    flag($f, $l, 0) unless exists $temp{"$f\0$l"};
}

# "c N" and "u N" run to the first line at or after N that can stop.
sub add_target {
    my ($from) = @_;
    return unless defined $cur_file && exists $main::{"_<$cur_file"};
    no strict 'refs';
    my $last = $#{"main::_<$cur_file"};
    for (my $l = $from; $l <= $last; $l++) {
        next unless breakable($cur_file, $l);
        $temp{"$cur_file\0$l"} = [$cur_file, $l];
        flag($cur_file, $l, 1);
        return;
    }
}

sub clear_targets {
    for my $t (values %temp) {
        my ($f, $l) = @$t;
        flag($f, $l, 0) unless $bp{$f} && exists $bp{$f}{$l};
    }
    %temp = ();
}

# Perl calls this after each require has compiled its file: breakpoints of a file required
# again (after a delete from %INC) go onto its new ops. ("do FILE" has no such hook.)
sub postponed {
    my ($g) = @_;
    return unless $chan && ref \$g eq 'GLOB';
    my $f = ${*$g};
    my $lines = $bp{$f} or return;
    for my $l (keys %$lines) {
        breakable($f, $l) ? flag($f, $l, 1) : delete $lines->{$l};
    }
}

# Evaluated like a watch; a condition that dies counts as true, so a typo does not hide a stop.
sub condition_holds {
    return 1 if $evalarg eq DEFAULT_CONDITION || $evalarg !~ /\S/;
    my ($ok, $v) = &run_code;
    return $ok ? !!$v : 1;
}

# ---------------------------------------------------------------------------------------------
# Evaluation in the script's scope. A string eval compiled in package DB sees the lexicals of the
# innermost frame outside package DB; the prelude gives it the script's package, pragmas and
# special variables. Callers use "&name;" all the way down from DB::DB so that @_ stays the
# script's @_.

sub prelude {
    return 'BEGIN { $^H = $DB::evalhints || 0; %^H = $DB::evalhh ? %$DB::evalhh : ();'
         . ' ${^WARNING_BITS} = defined $DB::evalwarn ? $DB::evalwarn : $warnings::NONE }'
         . ' ($@, $!, $^E, $,, $/, $\, $^W) = @DB::saved;'
         . " package $evalpkg; ";
}

# Runs $evalarg in scalar context quietly. Returns (1, value) or (0, error).
sub run_code {
    my $v;
    {
        local $SIG{__DIE__};
        local $SIG{__WARN__} = sub { };
        $v = eval prelude() . $evalarg . "\n;";
    }
    return ref $@ || length $@ ? (0, $@) : (1, $v);
}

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
            if $ok && ref $v && Scalar::Util::reftype($v) eq 'HASH';
    }
    my @r;
    {
        local $SIG{__DIE__};
        local $SIG{__WARN__} = sub { };
        @r = eval prelude() . $evalarg . "\n;";
    }
    return error_text($@) if ref $@ || length $@;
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

# Runs $evalarg as a statement with fds 1 and 2 going to a file of the window's; returns the
# file's name. Redirecting the fds catches the script's handles with their layers, system() and
# XS output alike.
sub console {
    my $name = $chan->call(M_NEW_TEMP_FILE);
    return '' unless defined $name && length $name;
    open(my $tmp, '>', $name) or return '';
    flush_output();
    my ($o1, $o2) = (POSIX::dup(1), POSIX::dup(2));
    POSIX::dup2(fileno $tmp, 1);
    POSIX::dup2(fileno $tmp, 2);
    my $af = defined fileno STDOUT ? STDOUT->autoflush(1) : undef;   # keeps output in order
    {
        local $SIG{__DIE__};
        local $SIG{__WARN__};
        no warnings 'redefine';
        local *CORE::GLOBAL::exit = sub { die "exit(@_) is not run from the console\n" };
        eval prelude() . $evalarg . "\n;";
    }
    my $err = $@;
    if (defined fileno STDOUT) { STDOUT->autoflush($af); STDOUT->flush }
    STDERR->flush if defined fileno STDERR;
    defined $o1 ? POSIX::dup2($o1, 1) : POSIX::close(1);
    defined $o2 ? POSIX::dup2($o2, 2) : POSIX::close(2);
    POSIX::close($o1) if defined $o1;
    POSIX::close($o2) if defined $o2;
    if (ref $err || length $err) {
        my $text = error_text($err);
        utf8::encode($text) if utf8::is_utf8($text);
        syswrite($tmp, "$text\n");
    }
    close $tmp;
    return $name;
}

# ---------------------------------------------------------------------------------------------
# Frames, the call stack and source.

# The caller() frames of the script above the stop (DB::DB or the die hook), innermost first:
# [sub name, file and line it was called from, has args, eval text, is require, argument texts].
sub script_frames {
    my ($with_args) = @_;
    my (@frames, $in);
    for (my $i = 0; my @c = caller($i); $i++) {    # in package DB, caller() fills @DB::args
        if (!$in) { $in = $c[3] eq 'DB::DB' || $c[3] eq 'DB::on_die'; next }
        my @args;
        if ($with_args && $c[4]) {
            for my $k (0 .. $#DB::args) { push @args, Devel::Perlscope::Format::arg_text($DB::args[$k]) }
        }
        push @frames, [@c[3, 1, 2, 4, 6, 7], \@args];
    }
    return @frames;
}

# (frames above the stop, index (1-based) of the innermost sub frame or undef, sub depth); our
# own frames and evals do not count as subs.
sub stack_shape {
    my @f = script_frames(0);
    my ($inner, $depth) = (undef, 0);
    for my $i (0 .. $#f) {
        next if $f[$i][0] eq '(eval)' || $f[$i][0] =~ /\ADB::/;
        $inner = $i + 1 unless defined $inner;
        $depth++;
    }
    return (scalar @f, $inner, $depth);
}

# "T": one entry per frame, innermost first, each with the file and line where that frame stands.
sub show_call_stack {
    my (@texts, @files, @lines);
    if (defined $stop_line) {
        my ($f, $l) = ($stop_file, $stop_line);
        for my $fr (script_frames(1)) {
            my ($name, $file, $line, $hasargs, $evaltext, $is_require, $args) = @$fr;
            unless ($name =~ /\ADB::/) {    # DB::sub wrappers and our own helpers
                push @texts, frame_text($name, $hasargs, $evaltext, $is_require, $args);
                push @files, $f;
                push @lines, $l;
            }
            ($f, $l) = ($file, $line);
        }
        push @texts, 'main';
        push @files, $f;
        push @lines, $l;
    }
    my @packed = ('', '', '');
    for my $i (0 .. $#texts) {
        $packed[0] .= Devel::Perlscope::Format::one_line($texts[$i]) . LIST_SEPARATOR;
        $packed[1] .= Devel::Perlscope::Format::one_line($files[$i]) . LIST_SEPARATOR;
        $packed[2] .= (0 + $lines[$i]) . LIST_SEPARATOR;
    }
    $chan->call(M_SHOW_STACK, @packed);
}

sub frame_text {
    my ($name, $hasargs, $evaltext, $is_require, $args) = @_;
    if ($name eq '(eval)') {
        return 'eval {...}' unless defined $evaltext;
        return "require $evaltext" if $is_require;
        $evaltext =~ s/\s+/ /g;
        $evaltext =~ s/\A ?(.*?) ?;? ?\z/$1/s;
        return "eval '" . Devel::Perlscope::Format::one_line($evaltext, 40) . "'";
    }
    return $hasargs ? "$name(" . join(', ', @$args) . ')' : $name;
}

# "source": the lines perl compiled for the current file, which the window could not read itself
# (-e, string evals, files deleted since).
sub send_source {
    no strict 'refs';
    my @lines;
    @lines = @{"main::_<$cur_file"} if defined $cur_file && exists $main::{"_<$cur_file"};
    my $count = $#lines < 0 ? 0 : $#lines;     # index 0 holds no line of the file
    $count = MAX_SOURCE_LINES if $count > MAX_SOURCE_LINES;
    $chan->call(M_SET_LINE_COUNT, 0 + $count);
    for my $n (1 .. $count) {
        my $text = defined $lines[$n] ? "$lines[$n]" : '';
        $text =~ s/\n\z//;
        utf8::encode($text) if utf8::is_utf8($text);
        $chan->call(M_SET_LINE_TEXT, 0 + $n, $text);
    }
}

# ---------------------------------------------------------------------------------------------
# DB::sub, installed only while a step over, step out or advance runs: every call goes through
# it then, and it runs the callee with $single off so that nothing inside stops. While it is not
# installed perl skips it at the price of one test per call.

sub sub_impl {
    no strict 'refs';       # $sub holds the callee's name
    if ($over) {
        local $over = 0;
        local $single = 0;
        return &$sub;
    }
    &$sub;
}

sub lsub : lvalue {
    no strict 'refs';
    local $single = 0 if $over;
    &$sub;
}

sub hooks_on {
    return if $hooked;
    *DB::sub = \&sub_impl;
    $hooked = 1;
}

# Empties the code slot of *DB::sub. Perl saves and restores $DB::sub around every call, and
# keeps sub locations in %DB::sub, so both are put back at once.
sub hooks_off {
    return unless $hooked;
    my ($s, $h) = (\$DB::sub, \%DB::sub);
    undef *DB::sub;
    *DB::sub = $s;
    *DB::sub = $h;
    $hooked = 0;
}

# ---------------------------------------------------------------------------------------------
# Attaching and detaching.

# Ends the session in this process without a word: hooks and breakpoints off, channel closed
# (only our handle: after a fork the parent keeps talking).
sub drop {
    $chan->close_channel if $chan;
    undef $chan;
    hooks_off();
    $single = 0;
    $over = 0;
    $mode = 'run';
    for my $f (keys %bp) {
        for my $l (keys %{ $bp{$f} }) { flag($f, $l, 0) }
    }
    %bp = ();
    clear_targets();
}

# The channel broke (or the debugger itself failed): the script runs on to its end.
sub detach {
    my ($err) = @_;
    my $why = Scalar::Util::blessed($err) && $err->isa('Devel::Perlscope::Channel::Broken')
        ? $err->why : 'internal error: ' . error_text($err);
    drop();
    local $SIG{__WARN__};
    warn "Devel::Perlscope: lost the perlscope window ($why); the script runs on without the debugger.\n";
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
        $chan->create;
        $chan->call(M_SET_BASE_DIR, Cwd::getcwd());
        1;
    };
    if (!$ok) { $^P &= ~0x20; detach($@); return }
    &settle_signal;
    $SIG{__DIE__} = \&on_die;
    unless (defined &CORE::GLOBAL::fork) {
        no warnings 'redefine';
        *CORE::GLOBAL::fork = sub () {
            my $pid = CORE::fork();
            drop() if defined $pid && !$pid;    # the child runs on undebugged
            return $pid;
        };
    }
}

attach();

1;
