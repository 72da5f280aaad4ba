# Devel::Perlscope::Files: breakpoints in any file of the run, by the window's name for the file,
# also before the file is compiled, and the files the run has compiled (protocol version 2 only:
# compiled at the start of such a session). A breakpoint for a file not compiled yet is pending
# and armed from the compile hooks (DB::postponed after each require and use, the "do FILE"
# override below); nothing of it runs while the script runs, except in those hooks.
package Devel::Perlscope::Files;

# strict vars and subs (not refs: the file's lines live in symbolic globs) and all warnings, set
# as the pragmas set them
BEGIN { $^H |= 0x600; ${^WARNING_BITS} = "\x55" x 32 }

BEGIN {
    my %constant = (
        # Part of the channel protocol: change both sides.
        M_FILE_BP       => 'FileBreakpoint',
        ARMED => 'armed', PENDING => 'pending', REFUSED => 'refused', CLEARED => 'cleared',
        NAME_END        => "\x1f",      # between a file's name and its %INC key in "files"
    );
    # Constant subs, made as the constant pragma makes them.
    $Devel::Perlscope::Files::{$_} = \$constant{$_} for keys %constant;
}

# The window's file name (bytes, as sent) => { line => condition }: every breakpoint the window
# wants, in whichever perl names that file compiles.
my %wanted;
# A name a compiled file may have (see names_of) => { window file name => 1 }.
my %watch;
# Perl's file names in the order they were compiled (each once); %seen marks them.
my (@order, %seen);
# Perl's file name => its names for matching (see names_of), computed when it compiled; the
# same for the window's names of %wanted, computed when the first breakpoint was set.
my (%names, %window_names);
# The "do FILE"s being compiled whose files may have breakpoints, innermost last: each
# { arg => the name do was given, done => its first statement has run }.
my @watching;
my $start_dir;      # the working directory when the session started
my $realpath;       # the XS realpath of perl's Cwd library, booted when first needed

# Called once after create in a version-2 session, before the script compiles: takes the start
# directory and the files compiled so far, installs the "do FILE" hook and sets the window's
# breakpoints of the create answer ([{file, line, condition}...], bytes, from
# Devel::Perlscope::Channel's create), confirming each.
sub arm_all {
    my ($bps) = @_;
    my $getcwd = Devel::Perlscope::Native::fn('Cwd', 'getcwd');
    $start_dir = $getcwd ? $getcwd->() : '';
    # The script (still compiling) first, then whatever perl compiled before it.
    my @before = sort grep { !is_eval($_) } map { /\A_<(.*)\z/s ? $1 : () } keys %main::;
    for my $p ((grep { $_ eq $0 } @before), (grep { $_ ne $0 } @before)) {
        $seen{$p} = push @order, $p;
    }
    *CORE::GLOBAL::do = \&DB::do_file unless defined &CORE::GLOBAL::do;
    DB::load('Devel/Perlscope/Commands.pm') if @$bps && !defined &DB::carry_out;
    set(@$_{qw(file line condition)}) for @$bps;
}

# Carries out a command of version 2 that names a file, or "files" (see
# Devel::Perlscope::Commands).
sub command {
    my ($c) = @_;
    if ($c =~ /\Ab ([^\0]*)\0([0-9]+)(?: (.*))?\z/s) {
        set($1, 0 + $2, defined $3 ? $3 : DB::DEFAULT_CONDITION());
    } elsif ($c =~ /\AB ([^\0]*)\0([0-9]+)\z/) {
        clear($1, 0 + $2);
    } elsif ($c =~ /\AB ([^\0]*)\0\*\z/) {
        my $file = $1;
        my %lines = map { $_ => 1 } keys %{ $wanted{$file} || {} };
        for my $p (compiled_as($file)) { $lines{$_} = 1 for keys %{ $DB::bp{$p} || {} } }
        clear($file, $_) for sort { $a <=> $b } keys %lines;
    } elsif ($c eq 'files') {
        $DB::chan->put(DB::M_REPLY(), files_text() . DB::REPLY_END());
    } elsif ($c =~ /\Asource ([^\0]+)\0?\z/) {
        my $file = $1;
        my ($p) = exists $main::{"_<$file"} ? ($file) : compiled_as($file);
        DB::send_source(defined $p ? $p : $file);
    } else {
        $DB::chan->put(DB::M_REPLY(),
            Devel::Perlscope::Format::one_line("unknown command: $c") . DB::REPLY_END());
    }
}

# ---------------------------------------------------------------------------------------------
# Setting and clearing.

# Sets (or replaces) the breakpoint on line $n of the window's file $file wherever that file is
# compiled; pending where it is not yet.
sub set {
    my ($file, $n, $cond) = @_;
    $wanted{$file}{$n} = $cond;
    $window_names{$file} ||= [names_of($file, 1)];
    $watch{$_}{$file} = 1 for @{ $window_names{$file} };
    my @perl = compiled_as($file);
    my %compiling = compiling();
    my ($armed, $refused, $waiting);
    for my $p (@perl) {
        my $r = arm($p, $n, $cond);
        if (!length $r) { $armed = 1 }
        elsif ($compiling{$p}) { $waiting = 1 }     # the rest of the file is still to come
        else { $refused = $r unless defined $refused }
    }
    if ($armed) {
        confirm($file, $n, $cond, ARMED);
    } elsif ($waiting || !@perl) {
        confirm($file, $n, $cond, PENDING);
    } else {
        forget($file, $n);
        confirm($file, $n, $cond, REFUSED . " $refused");
    }
}

sub clear {
    my ($file, $n) = @_;
    forget($file, $n);
    DB::clear_breakpoint($_, $n) for compiled_as($file);
    confirm($file, $n, '', CLEARED);
}

sub forget {
    my ($file, $n) = @_;
    return unless $wanted{$file};
    delete $wanted{$file}{$n};
    return if %{ $wanted{$file} };
    delete $wanted{$file};
    for my $name (@{ delete $window_names{$file} }) {
        delete $watch{$name}{$file};
        delete $watch{$name} unless %{ $watch{$name} };
    }
}

# Arms line $n of perl's file $p; returns '' or why it cannot be armed.
sub arm {
    my ($p, $n, $cond) = @_;
    my $g = DB::file_glob($p);
    my $count = $g ? $#{*$g} : 0;
    $count = 0 if $count < 0;
    return "past the end ($count lines)" if $n > $count;
    return "line $n has no statement" unless DB::breakable($p, $n);
    $DB::bp{$p}{$n} = $cond;
    DB::flag($p, $n, 1);
    return '';
}

sub confirm {
    my ($file, $n, $cond, $state) = @_;
    $DB::chan->call(M_FILE_BP, "$file", 0 + $n, "$cond", $state);
}

# ---------------------------------------------------------------------------------------------
# Compile hooks.

# Perl has compiled file $p (DB::postponed after a require, the "do FILE" hook): the window's
# breakpoints for it are armed (or refused) and confirmed.
sub compiled {
    my ($p) = @_;
    $seen{$p} = push @order, $p unless $seen{$p};
    return unless %watch && $DB::chan && !($INC{'threads.pm'} && threads->tid);
    my %files;
    for my $name (names_of($p)) { $files{$_} = 1 for keys %{ $watch{$name} || {} } }
    return unless %files;
    local ($@, $!, $^E);
    # While the script runs, the answers must not raise the attention signal.
    my $async = $DB::chan->set_async(0);
    my $ok = eval {
        local $SIG{__DIE__};
        DB::load('Devel/Perlscope/Commands.pm') unless defined &DB::carry_out;
        for my $file (sort keys %files) {
            my $lines = $wanted{$file} or next;
            for my $n (sort { $a <=> $b } keys %$lines) {
                my $cond = $lines->{$n};
                my $had = $DB::bp{$p} && defined $DB::bp{$p}{$n} && $DB::bp{$p}{$n} eq $cond;
                my $r = arm($p, $n, $cond);
                if (!length $r) {
                    # Compiled again (a do or require once more): the new code stops as the old.
                    confirm($file, $n, $cond, ARMED) unless $had;
                } else {
                    # Already armed in another compilation of the file: that one stands.
                    next if grep { $_ ne $p && $DB::bp{$_} && exists $DB::bp{$_}{$n} }
                        compiled_as($file);
                    forget($file, $n);
                    confirm($file, $n, $cond, REFUSED . " $r");
                }
            }
        }
        1;
    };
    if ($ok) {
        $DB::chan->set_async(1) if $async;
        DB::settle_signal();
    } else {
        DB::detach($@);
    }
}

# CORE::GLOBAL::do: perl calls no compile hook for "do FILE". When the file it will compile may
# have breakpoints, perl is asked to call DB::DB at every statement ($DB::trace) until the file's
# first statement runs (watched_statement), by when it is compiled; otherwise it costs one call.
# In package DB, so that the call stack leaves it out.
sub DB::do_file {
    my $w = watch_do("$_[0]") or return CORE::do($_[0]);
    my @r;
    if (wantarray) { @r = CORE::do($_[0]) }
    elsif (defined wantarray) { $r[0] = CORE::do($_[0]) }
    else { CORE::do($_[0]) }
    do_done($w);
    return wantarray ? @r : $r[0];
}

# The watch of "do $arg", or undef when the file it finds cannot have breakpoints.
sub watch_do {
    my ($arg) = @_;
    return undef unless %watch && $DB::chan && !($INC{'threads.pm'} && threads->tid);
    my ($p, $hook);
    if ($arg =~ m{\A\.{0,2}/}) {
        $p = $arg;
    } else {
        for my $dir (@INC) {
            if (ref $dir) { $hook = 1; last }   # what a hook gives is not known in advance
            if (-f "$dir/$arg") { $p = "$dir/$arg"; last }
        }
    }
    return undef if defined $p ? !grep { $watch{$_} } names_of($p, 1) : !$hook;
    push @watching, { arg => $arg };
    $DB::trace = 1;
    return $watching[-1];
}

sub do_done {
    my ($w) = @_;
    local ($@, $!, $^E);
    @watching = grep { $_ != $w } @watching;
    $DB::trace = @watching ? 1 : 0;
    # Not seen running (it failed to compile, or ran inside a stop): its subs may still stop.
    compiled($INC{ $w->{arg} }) if !$w->{done} && defined $INC{ $w->{arg} };
}

# DB::DB while a watched "do FILE" compiles: arms the file at its first statement, which runs
# inside the do's frame. True when DB::DB has to go on (it would have been called anyway).
sub watched_statement {
    my (undef, $f, $l) = caller 1;
    my @up = caller 2;
    if (@up && $up[3] eq '(eval)' && $up[7] && defined $up[6]) {
        for my $w (@watching) {
            next if $w->{done} || $up[6] ne $w->{arg};
            $w->{done} = 1;
            @watching = grep { !$_->{done} } @watching;
            $DB::trace = @watching ? 1 : 0;
            compiled($f);
            last;
        }
    }
    return $DB::single || $DB::signal || ($DB::bp{$f} && exists $DB::bp{$f}{$l})
        || exists $DB::temp{"$f\0$l"};
}

# ---------------------------------------------------------------------------------------------
# File names.

# The names under which file $p (perl's name, or the window's) can be matched: the name itself,
# and for a file on disk its full path (against the start directory when relative, "." and ".."
# taken out) and its real path (symbolic links resolved). Kept for perl's names; $fresh leaves
# them uncached (a name guessed ahead of the compile).
sub names_of {
    my ($p, $fresh) = @_;
    return @{ $names{$p} } if $names{$p};
    my @n = ($p);
    unless (is_eval($p) || $p eq '-e' || $p eq '-') {
        my $abs = $p =~ m{\A/} ? $p : "$start_dir/$p";
        push @n, clean($abs);
        $realpath ||= Devel::Perlscope::Native::fn('Cwd', 'abs_path') || sub { undef };
        my $real = -e $p ? $realpath->($p) : undef;
        push @n, $real if defined $real;
    }
    my %u;
    @n = grep { !$u{$_}++ } @n;
    $names{$p} = \@n unless $fresh || !exists $main::{"_<$p"};
    return @n;
}

sub clean {
    my ($path) = @_;
    my @parts;
    for my $part (split m{/}, $path) {
        next if $part eq '' || $part eq '.';
        if ($part eq '..') { pop @parts } else { push @parts, $part }
    }
    return '/' . join('/', @parts);
}

sub is_eval { $_[0] =~ /\A\(eval [0-9]+\)/ }

# Perl's names of the compiled files that are the window's file $file.
sub compiled_as {
    my ($file) = @_;
    my %mine = map { $_ => 1 } names_of($file, 1);
    my @p;
    for my $key (keys %main::) {
        next unless $key =~ /\A_<(.*)\z/s;
        my $p = $1;
        push @p, $p if $p eq $file || (!is_eval($p) && grep { $mine{$_} } names_of($p));
    }
    return sort @p;
}

# The files whose compile is under way: those a BEGIN block (a use) now running was called from.
sub compiling {
    my %c;
    for (my $i = 1; my @f = caller $i; $i++) {
        $c{$f[1]} = 1 if $f[3] =~ /::BEGIN\z/;
    }
    return %c;
}

# "files": every compiled file in load order, each "NAME\x1fINCKEY\x1e" (the %INC key when a
# require or do loaded it), the string evals last, in the order of their numbers.
sub files_text {
    my %inc;
    for my $key (keys %INC) {
        my $v = $INC{$key};
        $inc{$v} = $key if defined $v && !ref $v && (!defined $inc{$v} || $key lt $inc{$v});
    }
    my %all;
    for my $key (keys %main::) { $all{$1} = 1 if $key =~ /\A_<(.*)\z/s }
    my @files = grep { $all{$_} } @order;
    my %listed = map { $_ => 1 } @files;
    my @rest = grep { !$listed{$_} } sort keys %all;
    push @files, grep { !is_eval($_) } @rest;
    push @files, sort { eval_number($a) <=> eval_number($b) } grep { is_eval($_) } @rest;
    my $text = '';
    for my $p (@files) {
        $text .= escape($p) . NAME_END . (defined $inc{$p} ? escape($inc{$p}) : '')
            . DB::LIST_SEPARATOR();
    }
    return $text;
}

sub eval_number { $_[0] =~ /\A\(eval ([0-9]+)\)/ ? $1 : 0 }

# A name's bytes; the two separators alone cannot travel and are escaped.
sub escape {
    my ($s) = @_;
    $s = "$s";
    utf8::encode($s) if utf8::is_utf8($s);
    $s =~ s/([\x1e\x1f])/sprintf '\\x{%x}', ord $1/ge;
    return $s;
}

1;
