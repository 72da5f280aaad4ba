# Devel::Perlscope::Frames: evaluation in an outer frame of the call stack (command "frame N"):
# watches, values, trees and console statements then see that frame's lexicals, arguments,
# package and pragmas, until the script resumes. The frame's lexicals are read from its sub's pad
# through B's XS code (at the recursion depth of that frame, the names in scope at the statement
# where it stands), and bound by name for the evaluation. Compiled when a frame is first chosen.

# The evaluation itself is compiled by Devel::Perlscope::Unscoped (Eval.pm), in a scope with no
# lexicals, so that only the names bound to the frame's lexicals are seen; @_ is the frame's @_.
package DB;

# strict vars and subs (not refs: the bindings are made in the symbol table), all warnings, set as
# the pragmas set them
BEGIN { $^H |= 0x600; ${^WARNING_BITS} = "\x55" x 32 }

our ($frame, $unscoped_code, $stop_file, $stop_line, $evalarg);
our %frame_at;      # the chosen frame: pkg, hints, hh, warn, vars (name => ref), args, file, line

BEGIN {
    my %constant = (
        FRAME_VARS => 'DB::FrameVars',  # the package whose variables stand for the frame's lexicals
        OPF_KIDS => 4, PADNAMEF_OUTER => 1, PADNAMEF_OUR => 0x10,
    );
    $DB::{$_} = \$constant{$_} for keys %constant;
}

# Serves "frame N": N counts the frames as the call stack lists them ("T"), 0 the innermost, where
# the script stands. Returns the reply: "FILE\x1fLINE" where that frame stands, or an error text.
sub select_frame {
    my ($n) = @_;
    if ($n == 0) { ($frame, %frame_at) = (0); return "$stop_file\x1f$stop_line" }
    my @f = script_callers();
    return "error: no frame $n" if $n > @f || !defined $stop_line;
    my @at = @{ $f[$n - 1] };     # the call the frame made: where it stands, under what pragmas
    my ($cv, $depth, $root) = frame_cv(\@f, $n);
    %frame_at = (pkg => $at[0], file => $at[1], line => $at[2], hints => $at[8], warn => $at[9],
                 hh => $at[10], args => $n < @f ? $f[$n][11] : [],
                 vars => $cv ? pad_vars($cv, $depth, $root, $at[1], $at[2]) : {});
    $frame = $n;
    return "$at[1]\x1f$at[2]";
}

# The caller() entries of the script's frames, innermost first, as the call stack lists them (the
# debugger's own frames left out); each with, as element 11, its arguments when it has its own.
sub script_callers {
    my (@frames, $in);
    for (my $i = 0; my @c = caller($i); $i++) {    # in package DB, caller() fills @DB::args
        if (!$in) { $in = $c[3] eq 'DB::DB' || $c[3] eq 'DB::on_die'; next }
        next if $c[3] =~ /\ADB::/;
        push @frames, [@c[0 .. 10], $c[4] ? [@DB::args] : []];
    }
    return @frames;
}

# (CV address, pad depth, root op address) of the sub that frame $n runs: a named sub by its name
# (its depth counted down by the frames of the same sub inside it), the main program, or nothing
# for anonymous subs, string evals and required files.
sub frame_cv {
    my ($f, $n) = @_;
    my $k = $n;
    $k++ while $k < @$f && $f->[$k][3] eq '(eval)' && !defined $f->[$k][6];   # eval {} shares its sub's pad
    my $b = sub { Devel::Perlscope::Native::fn('B', $_[0]) };
    if ($k >= @$f) {
        my ($main_cv, $main_root) = ($b->('main_cv'), $b->('main_root'));
        return () unless $main_cv && $main_root;
        my ($cv, $root) = Devel::Perlscope::Native::in_b_classes(sub { map { ref $_ ? $$_ : 0 } $main_cv->(), $main_root->() });
        return ($cv, 1, $root);
    }
    my $name = $f->[$k][3];
    return () if $name eq '(eval)' || $name =~ /::__ANON__\z/ || !defined &{$name};
    my $code = \&{$name};
    my $cv = 0 + $code;
    my $inner = grep { $f->[$_][3] eq $name } 0 .. $k - 1;
    my ($depth_of, $root_of) = ($b->('CV::DEPTH'), $b->('CV::ROOT'));
    return () unless $depth_of && $root_of;
    my $depth = $depth_of->(\$cv) - $inner;
    my ($root) = Devel::Perlscope::Native::in_b_classes(sub { my $o = $root_of->(\$cv); ref $o ? $$o : 0 });
    return ($cv, $depth, $root);
}

# The frame's lexicals in scope at the statement on line $line of $file: name => reference.
sub pad_vars {
    my ($cv, $depth, $root, $file, $line) = @_;
    my %fn = map { $_ => Devel::Perlscope::Native::fn('B', $_) } qw(CV::PADLIST PADLIST::ARRAYelt
        PADNAMELIST::ARRAY PADNAME::PV PADNAME::FLAGS PADNAME::COP_SEQ_RANGE_LOW
        PADNAME::COP_SEQ_RANGE_HIGH AV::ARRAY SV::object_2svref);
    return {} if grep { !$_ } values %fn;
    my $seq = cop_seq_at($root, $file, $line);
    my %vars;
    Devel::Perlscope::Native::in_b_classes(sub {
        my $pl = $fn{'CV::PADLIST'}->(\$cv);
        return unless ref $pl && $$pl && $depth >= 1;
        my @names = $fn{'PADNAMELIST::ARRAY'}->($fn{'PADLIST::ARRAYelt'}->($pl, 0));
        my $pad = $fn{'PADLIST::ARRAYelt'}->($pl, $depth);
        return unless ref $pad && $$pad;
        my @values = $fn{'AV::ARRAY'}->($pad);
        my %low;
        for my $i (0 .. $#names) {
            my $pn = $names[$i];
            next unless ref $pn && $$pn && $i <= $#values;
            my $name = $fn{'PADNAME::PV'}->($pn);
            next unless defined $name && $name =~ /\A[\$\@%]\w+\z/;
            my $flags = $fn{'PADNAME::FLAGS'}->($pn);
            next if $flags & PADNAMEF_OUR;
            my $low = 0;
            unless ($flags & PADNAMEF_OUTER) {
                ($low, my $high) = map { $fn{"PADNAME::COP_SEQ_RANGE_$_"}->($pn) } 'LOW', 'HIGH';
                next unless defined $seq && $seq > $low && $seq <= $high;
            }
            next if exists $low{$name} && $low{$name} > $low;   # the innermost of one name
            $low{$name} = $low;
            $vars{$name} = $fn{'SV::object_2svref'}->($values[$i]);
        }
    });
    return \%vars;
}

# The sequence number of the last statement on line $line of $file in the op tree at $root: the
# point whose lexicals are in scope. undef when there is none.
sub cop_seq_at {
    my ($root, $file, $line) = @_;
    return undef unless $root;
    my %fn = map { $_ => Devel::Perlscope::Native::fn('B', $_) }
        qw(OP::name OP::flags OP::sibling UNOP::first COP::line COP::file COP::cop_seq);
    return undef if grep { !$_ } values %fn;
    my $best;
    Devel::Perlscope::Native::in_b_classes(sub {
        my @todo = (\ (my $r = $root));
        while (my $op = shift @todo) {
            next unless ref $op && $$op;
            my $name = $fn{'OP::name'}->($op);
            if (($name eq 'nextstate' || $name eq 'dbstate') && $fn{'COP::line'}->($op) == $line
                && $fn{'COP::file'}->($op) eq $file) {
                my $s = $fn{'COP::cop_seq'}->($op);
                $best = $s if !defined $best || $s > $best;
            }
            next unless $fn{'OP::flags'}->($op) & OPF_KIDS;
            for (my $kid = $fn{'UNOP::first'}->($op); ref $kid && $$kid;
                 $kid = $fn{'OP::sibling'}->($kid)) {
                push @todo, $kid;
            }
        }
    });
    return $best;
}

# The code an evaluation in the chosen frame compiles: the frame's pragmas, the script's special
# variables, its lexicals bound by name, its package, then the text.
sub frame_prelude {
    my $names = join ', ', sort keys %{ $frame_at{vars} };
    return 'BEGIN { $^H = $DB::frame_at{hints} || 0; %^H = $DB::frame_at{hh} ? %{ $DB::frame_at{hh} } : ();'
         . ' ${^WARNING_BITS} = $DB::frame_at{warn} }'
         . ' ($@, $!, $^E, $,, $/, $\, $^W) = @DB::saved;'
         . ' package ' . FRAME_VARS . ';' . (length $names ? " our ($names);" : '')
         . " package $frame_at{pkg}; ";
}

# Runs $evalarg in the chosen frame, in list context when $want_list; (values) or dies as the
# code does.
sub run_in_frame {
    my ($want_list) = @_;
    my $vars = $frame_at{vars};
    my %globs;
    for my $name (keys %$vars) { $globs{ substr $name, 1 } = 1 }
    local @DB::FrameVars::{ keys %globs };     # fresh globs for the bindings
    for my $name (keys %$vars) {
        *{ FRAME_VARS . '::' . substr($name, 1) } = $vars->{$name};
    }
    local $unscoped_code = frame_prelude() . $evalarg . "\n;";
    return $want_list ? Devel::Perlscope::Unscoped::run(@{ $frame_at{args} })
                      : scalar Devel::Perlscope::Unscoped::run(@{ $frame_at{args} });
}

1;
