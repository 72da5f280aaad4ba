# Devel::Perlscope::Commands: the commands the window hands the debugger, compiled at the first
# one (the start of a debug run needs none of it): execution commands and the hooks they install,
# breakpoints and run-to targets, the console, the call stack and source. Part of package DB, with
# the state of Devel::Perlscope::Session and the evaluation of Devel::Perlscope::Eval.
package DB;

# strict and all warnings: the bits the pragmas set, set without loading them
BEGIN { $^H |= 0x602; ${^WARNING_BITS} = "\x55" x 32 }

require Devel::Perlscope::Eval;
require Devel::Perlscope::Format;

# See Devel::Perlscope::Session and Devel::Perlscope::Eval.
our ($single, $sub, $over, $evalarg, $command, $quiet, $limit, $in_stop, $frame);
# What the subs that a step over ran, or that a step left, returned since the script last
# resumed, oldest first: [name, context (list, scalar, void), a reference to the value(s)].
our @returned;
our $catch = 0;     # calls entered now record what they return (DB::sub)
our ($chan, $mode, $target, %bp, %temp, $cur_file, $stop_file, $stop_line, $ended, $hooked);

# Carries out $command (see run_command). Returns true for an execution command.
sub carry_out {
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
        local $limit = WATCH_LIMIT;     # the value tips ask for values by themselves
        $chan->put(M_REPLY, Devel::Perlscope::Format::one_line(&evaluate) . REPLY_END);
    } elsif ($c =~ /\Ax (.*)\z/s) {
        $evalarg = $1;
        $chan->put(M_REPLY, &console . REPLY_END);
    } elsif ($c eq C_STACK) {
        show_call_stack();
    } elsif ($c =~ /\Aframe ([0-9]+)\z/) {
        load('Devel/Perlscope/Frames.pm') unless defined &select_frame;
        $chan->put(M_REPLY, select_frame($1) . REPLY_END);
    } elsif ($c =~ /\Atree(!?) ([0-9]+) ([0-9]+) (.*)\z/s) {
        load('Devel/Perlscope/Tree.pm') unless defined &tree_reply;
        local $limit = WATCH_LIMIT;     # the lists' trees ask for their nodes by themselves
        $chan->put(M_REPLY, tree_reply($1, $2, $3, $4) . REPLY_END);
    } elsif ($c =~ /\Ao ((?:[^ ]+)(?: [^ ]+)*)\z/) {
        load('Devel/Perlscope/Throws.pm') unless defined &set_stops;
        my $err = set_stops($1);
        $chan->put(M_REPLY, Devel::Perlscope::Format::one_line(length $err ? $err : REPLY_OK)
            . REPLY_END);
    } elsif (defined &Devel::Perlscope::Files::command
             && $c =~ /\A(?:[bB] [^\0]*\0|files\z|source .)/s) {
        Devel::Perlscope::Files::command($c);   # version 2: breakpoints and source of any file
    } else {
        $chan->put(M_REPLY, Devel::Perlscope::Format::one_line("unknown command: $c") . REPLY_END);
    }
    return 0;
}

# Sets what the script does until the next stop.
#   step: stop at the next statement anywhere;          DB::sub on, records what callees return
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
    @returned = ();
    $frame = 0;         # evaluations go back to where the script will stop
    if ($m eq 'step') {
        hooks_on();     # a call entered now may be stepped out of: DB::sub sees what it returns
        ($over, $catch, $single) = (0, 1, 1);
    } elsif ($m eq 'run') {
        hooks_off();
        ($over, $catch, $single) = (0, 0, 0);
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

# A reference to the glob in which perl keeps the lines (array) and breakpoint flags (hash) of
# file $f, or undef.
sub file_glob {
    my ($f) = @_;
    return defined $f && exists $main::{"_<$f"} ? \$main::{"_<$f"} : undef;
}

sub breakable {
    my ($f, $l) = @_;
    BEGIN { ${^WARNING_BITS} = "\0" }    # no warnings: a line's text is read as a number
    my $g = file_glob($f);
    return 0 unless $g && $l >= 1;
    my $lines = \@{*$g};
    return $l <= $#$lines && defined $lines->[$l] && $lines->[$l] != 0;
}

sub flag {
    my ($f, $l, $on) = @_;
    my $g = file_glob($f) or return;
    my $flags = \%{*$g};
    $flags->{$l} = $on ? 1 : 0;
    delete $flags->{$l} unless $on;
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
    my $g = file_glob($cur_file) or return;
    my $last = $#{*$g};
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

# ---------------------------------------------------------------------------------------------
# The console.

# Runs $evalarg as a statement with fds 1 and 2 going to a file of the window's; returns the
# file's name. Redirecting the fds catches the script's handles with their layers, system() and
# XS output alike.
sub console {
    my $name = $chan->call(M_NEW_TEMP_FILE);
    return '' unless defined $name && length $name;
    my ($dup, $dup2, $close) = map { Devel::Perlscope::Native::fn('POSIX', $_) } qw(dup dup2 close);
    return '' unless $dup && $dup2 && $close;
    open(my $tmp, '>', $name) or return '';
    flush_output();
    my ($o1, $o2) = ($dup->(1), $dup->(2));
    $dup2->(fileno $tmp, 1);
    $dup2->(fileno $tmp, 2);
    my $selected = select;
    my $af;
    # Output in the order it was written.
    if (defined fileno STDOUT) { select STDOUT; $af = $|; $| = 1; select $selected }
    my ($ok, $err);
    {
        local $quiet = 0;
        ($ok, $err) = &run_code;
    }
    if (defined fileno STDOUT) { select STDOUT; $| = $af; select $selected }
    flush_output();
    defined $o1 ? $dup2->($o1, 1) : $close->(1);
    defined $o2 ? $dup2->($o2, 2) : $close->(2);
    $close->($o1) if defined $o1;
    $close->($o2) if defined $o2;
    if (!$ok) {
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
            for my $k (0 .. $#DB::args) {
                push @args, Devel::Perlscope::Format::arg_text($DB::args[$k]);
            }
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
        # The name's bytes; the list separator alone cannot travel and is escaped.
        (my $file = "$files[$i]") =~ s/\x1e/\\x{1e}/g;
        $packed[1] .= $file . LIST_SEPARATOR;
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

# "source": the lines perl compiled for the current file (or file $_[0]), which the window could
# not read itself (-e, string evals, files deleted since).
sub send_source {
    my $g = file_glob(@_ ? $_[0] : $cur_file);
    my @lines = $g ? @{*$g} : ();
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
# DB::sub, installed only while a step, step over, step out or advance runs: every call goes
# through it then. While it is not installed perl skips it at the price of one test per call.
# No strict refs here ($sub names the callee) and no warnings (the script's deep recursion is not
# the debugger's to report).

# A stepped-over call runs with $single off. The calls a step over runs, and the calls entered
# while stepping (which a step out may leave), record what they return for the next stop to show,
# in the context they were called in; nothing is recorded for the calls of the debugger's own
# evaluations during a stop. All in this one frame: perl's caller() skips the DB::sub frame, so
# the callee still shows its own arguments.
sub sub_impl {
    BEGIN { $^H &= ~0x2; ${^WARNING_BITS} = "\0" }
    return &$sub unless $over || $catch;
    local $single = 0 if $over;
    local $over = 0;
    local $catch = 0;
    my $name = ref $sub ? '__ANON__' : $sub;
    if (wantarray) {
        my @r = &$sub;
        push @returned, [$name, 'list', \@r] unless $in_stop;
        return @r;
    }
    if (defined wantarray) {
        my $r = &$sub;
        push @returned, [$name, 'scalar', \$r] unless $in_stop;
        return $r;
    }
    &$sub;
    push @returned, [$name, 'void', undef] unless $in_stop;
    return;
}

sub lsub : lvalue {
    BEGIN { $^H &= ~0x2; ${^WARNING_BITS} = "\0" }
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

1;
