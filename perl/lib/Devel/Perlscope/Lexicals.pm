# Devel::Perlscope::Lexicals: the script's lexicals at a stop, read from the running sub's pad
# through B's XS code instead of a string eval: the frame the stop stands in, and the variable a
# name gives there, found as perl finds it for an evaluation (a name in scope at the stop's
# statement, else one the sub captured). What it cannot tell for sure it leaves to a string eval.
# Compiled when the lists first show a lexical or a condition is first compiled.
package DB;

# strict vars and subs (not refs: subs are found by name), all warnings, set as the pragmas set
# them
BEGIN { $^H |= 0x600; ${^WARNING_BITS} = "\x55" x 32 }

our ($stop_file, $stop_line);

BEGIN {
    my %constant = (
        PADNAMEF_OUTER => 1, PADNAMEF_OUR => 0x10, OPF_KIDS => 4,
        PADSEQ_INTRO => 0xFFFFFFFE,     # a name introduced and not yet in scope
        MAX_SUBS => 256,                # subs whose pads are remembered
    );
    $DB::{$_} = \$constant{$_} for keys %constant;
}

my %fn = map { $_ => Devel::Perlscope::Native::fn('B', $_) } qw(main_cv main_root svref_2object CV::PADLIST
    CV::ROOT CV::DEPTH PADLIST::ARRAYelt PADNAMELIST::ARRAY PADNAME::PV PADNAME::FLAGS
    PADNAME::COP_SEQ_RANGE_LOW PADNAME::COP_SEQ_RANGE_HIGH SV::object_2svref OP::name OP::flags
    OP::sibling UNOP::first COP::line COP::file COP::cop_seq);
my $usable = !grep { !$_ } values %fn;

# What is known of a sub (a named one by the address of its CV; the main program's as $main):
#   cv      the sub (weak: a sub that is gone, and what it captured, must not be kept alive)
#   names   '$name' => [[pad index, flags, low, high], ...], highest index first
#   lines   "file\0line" => [sequence numbers of the line's statements]
#   pads    depth => the pad at that depth (weak in a sub)
#   found   "file\0line\0$name" => the name's pad index at that line, 0: not told for sure
my (%sub_info, $main);

# A reference to the lexical $name ('$x', '@list', '%h') an evaluation at the stop would see, or
# undef when it is not told for sure here. The stop stands in the innermost call of its sub, at
# the sub's depth; the script's @_ is not looked at (a reference to it would make perl drop the
# arguments the sub has shifted off, which the call stack still shows).
sub lexical_ref {
    my ($name) = @_;
    return undef unless $usable && ${^GLOBAL_PHASE} eq 'RUN';
    my ($kind, $sub) = Devel::Perlscope::Lexicals::stop_frame();
    my ($info, $depth);
    if ($kind eq 'main') {
        $info = $main ||= sub_info(undef) or return undef;
        $depth = 1;
    } elsif ($kind eq 'sub' && $sub !~ /::__ANON__\z/ && defined &$sub && defined &builtin::weaken) {
        my $code = \&$sub;
        $info = $sub_info{0 + $code};
        if (!$info || !defined $info->{cv} || $info->{cv} != $code) {
            if (keys %sub_info >= MAX_SUBS) {
                for my $k (keys %sub_info) { delete $sub_info{$k} unless defined $sub_info{$k}{cv} }
                %sub_info = () if keys %sub_info >= MAX_SUBS;
            }
            $info = $sub_info{0 + $code} = sub_info($code) or return undef;
            $info->{cv} = $code;
            weaken_ref(\$info->{cv});
        }
        $depth = $fn{'CV::DEPTH'}->(\(0 + $code));
    } else {
        return undef;
    }
    my $pad = $info->{pads}{$depth};
    if (!$pad) {
        $pad = $info->{pads}{$depth} = pad_at($info->{cv}, $depth) or return undef;
        weaken_ref(\$info->{pads}{$depth}) if $info->{cv};
    }
    my $key = "$stop_file\0$stop_line\0$name";
    my $index = $info->{found}{$key};
    $index = $info->{found}{$key} = pad_index($info, $name) unless defined $index;
    return $index ? \($pad->[$index]) : undef;
}

# The B object of $code's CV, or of the main program's for undef.
sub cv_object {
    my ($code) = @_;
    my $cv = defined $code ? $fn{svref_2object}->($code) : $fn{main_cv}->();
    return ref $cv && $$cv ? $cv : undef;
}

# What %sub_info holds of $code (undef: the main program), without cv; undef when B cannot tell.
sub sub_info {
    my ($code) = @_;
    my ($info) = Devel::Perlscope::Native::in_b_classes(sub {
        my $cv = cv_object($code) or return undef;
        my $padlist = $fn{'CV::PADLIST'}->($cv);
        return undef unless ref $padlist && $$padlist;
        my @names = $fn{'PADNAMELIST::ARRAY'}->($fn{'PADLIST::ARRAYelt'}->($padlist, 0));
        my %names;
        for my $i (reverse 1 .. $#names) {
            my $pn = $names[$i];
            next unless ref $pn && $$pn;
            my $name = $fn{'PADNAME::PV'}->($pn);
            next unless defined $name && $name =~ /\A[\$\@%]\w+\z/;
            my $flags = $fn{'PADNAME::FLAGS'}->($pn);
            push @{ $names{$name} }, [$i, $flags, $flags & PADNAMEF_OUTER ? (0, 0)
                : map { $fn{"PADNAME::COP_SEQ_RANGE_$_"}->($pn) } 'LOW', 'HIGH'];
        }
        # The main program's ops hang from main_root, not from its CV.
        my $root = defined $code ? $fn{'CV::ROOT'}->($cv) : $fn{main_root}->();
        return { names => \%names, lines => line_seqs($root), pads => {},
                 found => {} };
    });
    return $info;
}

# A reference to the pad of $code (undef: the main program) at $depth, or undef.
sub pad_at {
    my ($code, $depth) = @_;
    return undef unless $depth >= 1;
    my ($pad) = Devel::Perlscope::Native::in_b_classes(sub {
        my $cv = cv_object($code) or return undef;
        my $padlist = $fn{'CV::PADLIST'}->($cv);
        return undef unless ref $padlist && $$padlist;
        my $p = $fn{'PADLIST::ARRAYelt'}->($padlist, $depth);
        return ref $p && $$p ? $fn{'SV::object_2svref'}->($p) : undef;
    });
    return ref $pad eq 'ARRAY' ? $pad : undef;
}

# "file\0line" => [the sequence numbers of the statements on that line] in the op tree at $root
# (a B object).
sub line_seqs {
    my ($root) = @_;
    my %lines;
    my @todo = ($root);
    while (my $op = shift @todo) {
        next unless ref $op && $$op;
        my $name = $fn{'OP::name'}->($op);
        if ($name eq 'nextstate' || $name eq 'dbstate') {
            push @{ $lines{ $fn{'COP::file'}->($op) . "\0" . $fn{'COP::line'}->($op) } },
                $fn{'COP::cop_seq'}->($op);
        }
        next unless $fn{'OP::flags'}->($op) & OPF_KIDS;
        for (my $kid = $fn{'UNOP::first'}->($op); ref $kid && $$kid; $kid = $fn{'OP::sibling'}->($kid)) {
            push @todo, $kid;
        }
    }
    return \%lines;
}

# The pad index of $name at the stop's line, as perl's own lookup for an evaluation finds it in
# the running sub: the innermost name in scope at the statement, else the sub's capture of an
# outer one. 0 when the line's statements disagree, or the name is an "our", or not the sub's,
# or the line is none of the sub's (then the sub found by name is not the one that runs).
sub pad_index {
    my ($info, $name) = @_;
    my $seqs = $info->{lines}{"$stop_file\0$stop_line"} or return 0;
    my $entries = $info->{names}{$name} or return 0;
    my $found = 0;
    for my $seq (@$seqs) {
        my ($real, $outer);
        for my $e (@$entries) {
            my (undef, $flags, $low, $high) = @$e;
            if ($flags & PADNAMEF_OUTER) { $outer = $e; next }
            next if $low == PADSEQ_INTRO;
            if ($low > $high ? $seq > $low || $seq <= $high : $seq > $low && $seq <= $high) {
                $real = $e;
                last;
            }
        }
        my $e = $real || $outer or return 0;
        return 0 if $e->[1] & PADNAMEF_OUR || ($found && $found != $e->[0]);
        $found = $e->[0];
    }
    return $found;
}

# Makes the reference in $$ref weak, when this perl can: a pad kept here must not keep a sub
# that is gone (and what it captured) alive.
sub weaken_ref {
    my ($ref) = @_;
    local $SIG{__WARN__} = \&drop_warning;     # experimental in this perl
    &{'builtin::weaken'}($$ref);
}

package Devel::Perlscope::Lexicals;

BEGIN { $^H |= 0x602; ${^WARNING_BITS} = "\x55" x 32 }

my $db_frame = 1;   # how far up DB::DB was found last time

# The frame the stop stands in: ('main') for the main program, ('sub', its name) for a sub called
# with its own @_, ('') for anything else (a string eval, a required file, a sub called as
# "&name;"). DB::DB's frame is the innermost one called from outside package DB; the stop stands
# in the frame above it, or in an eval {} there, which runs in its sub's pad. (caller() in this
# package leaves @DB::args alone.)
sub stop_frame {
    my $k = $db_frame;
    unless ((caller $k // 'DB') ne 'DB' && (caller $k - 1) eq 'DB') {
        for ($k = 1; (caller $k // '') eq 'DB'; $k++) { }
        return '' unless defined caller $k;
        $db_frame = $k;
    }
    for (my $i = $k + 1; ; $i++) {
        my @c = caller $i or return 'main';
        next if $c[3] eq '(eval)' && !defined $c[6] && !$c[7];
        return $c[3] ne '(eval)' && $c[4] ? ('sub', $c[3]) : '';
    }
}

1;
