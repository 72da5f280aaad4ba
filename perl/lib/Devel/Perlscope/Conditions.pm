# Devel::Perlscope::Conditions: breakpoint conditions run without a string eval at every hit.
# The first time a condition is checked where it stands, it is evaluated as any expression is
# (Devel::Perlscope::Eval), and then compiled once, outside the script's scope, as a sub whose
# variables stand for the script's lexicals it names; at each later hit those names are bound
# to the lexicals the statement sees at that moment, read from the running sub's pad (through
# B's XS code), so a recursion, a new call or a variable made anew each time round a loop is
# seen as the statement sees it. Compiled when a condition is first checked.
package DB;

# strict vars and subs (not refs: the bindings are made in the symbol table), all warnings and
# "no overloading" (addresses of references), set as the pragmas set them
BEGIN { $^H |= 0x600 | 0x01000000; ${^WARNING_BITS} = "\x55" x 32 }

# The frame the stop stands in, the pad names' flags and weakening (and their constants) are
# Devel::Perlscope::Lexicals'.
BEGIN { require Devel::Perlscope::Lexicals }

our ($single, $signal, $trace, $frame, $want_list, $evalarg, $evalpkg, $evalwarn, $stop_file,
     $stop_line);
our $compiled;      # the code run_code runs instead of compiling $evalarg
our @cond_refs;     # while a compiled condition runs: references to the lexicals it names

BEGIN {
    my %constant = (
        COND_VARS => 'DB::CondVars',    # the package whose variables stand for the lexicals
        COND_MARK => '$__perlscope_condition',   # declared first in the probe (see cond_scope)
        CVF_UNIQUE => 0x100, CVF_CLONED => 0x40, OPF_WANT => 3, OPF_WANT_SCALAR => 2,
        MAX_PADS => 32,                 # pads (depths) remembered per breakpoint
        MAX_PREPARES => 64,             # compilations per breakpoint before it is always evaluated
    );
    $DB::{$_} = \$constant{$_} for keys %constant;
}

# File => line => the compiled form of the breakpoint's condition:
#   text     the condition it was compiled from
#   slow     1: always evaluated as any expression (the condition or where it stands does not fit)
#   code     the compiled sub, run by run_code (time limit, Break); layout, what it was compiled
#            for ("main" or "sub" and the slots)
#   main     1: it stands in the main program; else in a sub called with its own @_
#   slots    per lexical it names, in order: [in the main program's pad (1) or the sub's (0),
#            index in that pad]; index, the indexes alone; mixed, some are in each pad
#   cv       the sub (weak; never a closure); cv_at, a reference to its address (for B)
#   pads     the sub's depth => its pad at that depth (weak)
#   main_pad the main program's pad, for the main program or when a slot is in it
#   lean     for a condition that only reads variables and compares, computes and tests their
#            values: the compiled sub, without warnings, that runs without the time limit, or
#            gives \&cond_run when a value it reads is tied or a reference (code of the script's
#            could run then; else it ends at once)
#   prepares how often it was compiled or a pad was added
our %cond_at;

my $cv_depth = Devel::Perlscope::Native::fn('B', 'CV::DEPTH');

# Words after which a condition compiled once would not act as one compiled at each hit: code
# run while it compiles, state kept between runs, a look at the call stack or at the scope's
# other lexicals, localising a lexical.
my $unfit = qr/\b(?:eval|evalbytes|caller|__SUB__|BEGIN|UNITCHECK|CHECK|INIT|END|use|no|state
                 |local|our|sub|format|goto|__END__|__DATA__|require|do)\b
              |^\s*\#\s*line\b|\(\?\??\{/xm;

# Whether the hit is one only a breakpoint can have made: perl called DB::DB for the flagged
# statement of the line (nothing else asks for a stop), so the statement is the one the condition
# was compiled for. Evaluations in another frame or in list context are not conditions'.
sub cond_clean {
    return !$single && !$signal && !$trace && !$frame && !$want_list;
}

# Runs the breakpoint's compiled condition: (1, value) or (0, error) as run_code gives them, or
# nothing when it has to be evaluated as any expression. Called with "&": @_ is the script's.
sub cond_run {
    return if $single || $signal || $trace || $frame || $want_list;   # see cond_clean
    my $e = $cond_at{$stop_file}{$stop_line};
    return unless $e && $e->{code} && $e->{text} eq $evalarg;
    # The statement is the flagged one of the sub (or the main program) the condition was
    # compiled in, and the sub is no closure: the call is the sub's innermost one, whose pad is the
    # one at the sub's depth (none when the sub is not running: the file was compiled again). The
    # call is not told by its @_: a reference to @_ makes perl drop the arguments the sub has
    # shifted off, which the call stack still shows.
    my $pad;
    if ($e->{main}) {
        $pad = $e->{main_pad};
    } else {
        return unless defined $e->{cv};
        $pad = $e->{pads}{ $cv_depth->($e->{cv_at}) } or return;
    }
    local @cond_refs;
    if ($e->{mixed}) {
        for my $slot (@{ $e->{slots} }) {
            push @cond_refs, \(($slot->[0] ? $e->{main_pad} : $pad)->[$slot->[1]]);
        }
    } else {
        @cond_refs = \(@$pad[@{ $e->{index} }]);
    }
    if ($e->{lean}) {
        local $SIG{__DIE__} if defined $SIG{__DIE__};
        my $v = eval { &{ $e->{lean} } };
        return ref $@ || length $@ ? (0, $@) : (1, $v) unless ref $v && $v == \&cond_run;
    }
    local $compiled = $e->{code};
    return &run_code;
}

# After a condition was evaluated as any expression at a hit only a breakpoint makes: compiles
# it for the later hits, or learns the pad of this call. Called with "&": @_ is the script's.
sub cond_prepare {
    return unless cond_clean();
    my $e = $cond_at{$stop_file}{$stop_line};
    $e = $cond_at{$stop_file}{$stop_line} = { text => $evalarg, prepares => 0 }
        unless $e && $e->{text} eq $evalarg;
    return if $e->{slow};
    my ($kind, $name) = Devel::Perlscope::Lexicals::stop_frame();
    if (!$kind || $evalarg =~ $unfit || ++$e->{prepares} > MAX_PREPARES) {
        %$e = (text => $evalarg, slow => 1);
        return;
    }
    my $scope = &cond_scope;
    # A closure's calls are not told apart from its siblings' by the name of their frame.
    if (!$scope || ($scope->{main} ? 'main' : 'sub') ne $kind
        || !$scope->{main} && ($scope->{clone} || !defined &$name || \&$name != $scope->{cv})) {
        %$e = (text => $evalarg, slow => 1);
        return;
    }
    my $layout = join ',', $scope->{main} ? 'main' : 'sub', map { "@$_" } @{ $scope->{slots} };
    if (!$e->{code} || $e->{layout} ne $layout) {
        my $code = cond_compile($scope);
        if (!$code) { %$e = (text => $evalarg, slow => 1); return }
        my @slots = @{ $scope->{slots} };
        my $in_main = $scope->{main} ? 1 : 0;
        %$e = (text => $evalarg, prepares => $e->{prepares}, code => $code, layout => $layout,
               main => $scope->{main}, slots => \@slots, index => [map { $_->[1] } @slots],
               mixed => scalar(grep { $_->[0] != $in_main } @slots), pads => {},
               lean => cond_lean($scope));
    }
    $e->{main_pad} = $scope->{main_pad} if $scope->{main_pad};
    return if $scope->{main};
    # Kept weak: a sub that is gone, and what it captured, must not be kept alive from here.
    if (!defined &builtin::weaken || !$cv_depth) {
        %$e = (text => $evalarg, slow => 1);
        return;
    }
    if (!$e->{cv} || $e->{cv} != $scope->{cv}) {
        @$e{qw(cv cv_at pads)} = ($scope->{cv}, \(0 + $scope->{cv}), {});
        weaken_ref(\$e->{cv});
    }
    my $pads = $e->{pads};
    for my $k (keys %$pads) { delete $pads->{$k} unless defined $pads->{$k} }
    %$pads = () if keys %$pads >= MAX_PADS;
    $pads->{ $scope->{depth} } = $scope->{pad};
    weaken_ref(\$pads->{ $scope->{depth} });
}

# Where the statement stands, as B sees it: the condition compiled in the script's scope (never
# run) names the lexicals it captures; they are found in the running sub's pad, or the main
# program's. Returns { main, pad, depth, cv (the sub), clone (it is a closure), main_pad, slots,
# names (of the lexicals), ours (package => [names]) } or undef when they are not all there or
# the condition does not compile.
sub cond_scope {
    # The eval in it keeps the sub's way out to the scope it was compiled in.
    my $probe = cond_eval(prelude() . 'sub { my ' . COND_MARK . "; $evalarg\n;eval '' }")
        or return undef;
    my %fn = map { $_ => Devel::Perlscope::Native::fn('B', $_) } qw(svref_2object main_cv
        CV::PADLIST CV::OUTSIDE CV::DEPTH CV::CvFLAGS PADLIST::ARRAYelt PADNAMELIST::ARRAY
        PADNAME::PV PADNAME::FLAGS PADNAME::OURSTASH HV::NAME AV::ARRAY SV::object_2svref);
    return undef if grep { !$_ } values %fn;
    my ($scope) = Devel::Perlscope::Native::in_b_classes(sub {
        my $cv = $fn{svref_2object}->($probe);
        my ($names, $values) = cond_pad($cv, 1, \%fn) or return undef;
        my (@captured, %ours, $marked);
        for my $i (0 .. $#$names) {
            my $pn = $names->[$i];
            next unless ref $pn && $$pn;
            my $name = $fn{'PADNAME::PV'}->($pn);
            next unless defined $name;
            $marked = 1 if $name eq COND_MARK;
            my $flags = $fn{'PADNAME::FLAGS'}->($pn);
            next unless $flags & PADNAMEF_OUTER;
            return undef unless $name =~ /\A[\$\@%]\w+\z/;
            if ($flags & PADNAMEF_OUR) {
                my $stash = $fn{'PADNAME::OURSTASH'}->($pn);
                my $pkg = ref $stash && $$stash ? $fn{'HV::NAME'}->($stash) : undef;
                return undef unless defined $pkg;
                push @{ $ours{$pkg} }, $name;
            } else {
                push @captured, [$name, ${ $values->[$i] }];
            }
        }
        # A condition that closed the sub early leaves the mark out of what came back.
        return undef unless $marked;
        my $eval_cv = $fn{'CV::OUTSIDE'}->($cv);
        return undef unless ref $eval_cv eq 'B::CV';
        my $sub = $fn{'CV::OUTSIDE'}->($eval_cv);
        return undef unless ref $sub eq 'B::CV';
        my $main_cv = $fn{main_cv}->();
        my $main = $$sub == $$main_cv;
        return undef if !$main && $fn{'CV::CvFLAGS'}->($sub) & CVF_UNIQUE;   # eval, require
        my $depth = $main ? 1 : $fn{'CV::DEPTH'}->($sub);
        my (undef, $pad_values, $pad) = cond_pad($sub, $depth, \%fn) or return undef;
        my %at = cond_addresses($pad_values);
        my (%main_at, $main_pad);
        my @slots;
        for my $c (@captured) {
            if (exists $at{ $c->[1] }) { push @slots, [0, $at{ $c->[1] }]; next }
            return undef if $main;
            if (!$main_pad) {
                (undef, my $main_values, $main_pad) = cond_pad($main_cv, 1, \%fn) or return undef;
                %main_at = cond_addresses($main_values);
            }
            return undef unless exists $main_at{ $c->[1] };
            push @slots, [1, $main_at{ $c->[1] }];
        }
        return {
            main => $main ? 1 : 0, slots => $main ? [map { [1, $_->[1]] } @slots] : \@slots,
            pad => $fn{'SV::object_2svref'}->($pad), depth => $depth,
            cv => $fn{'SV::object_2svref'}->($sub),
            clone => $fn{'CV::CvFLAGS'}->($sub) & CVF_CLONED ? 1 : 0,
            main_pad => $main ? $fn{'SV::object_2svref'}->($pad)
                      : $main_pad ? $fn{'SV::object_2svref'}->($main_pad) : undef,
            names => [map { $_->[0] } @captured], ours => \%ours,
        };
    });
    return $scope;
}

# The names and values of the pad of $cv (a B object) at $depth, and the pad itself: ([names],
# [values], pad), or nothing.
sub cond_pad {
    my ($cv, $depth, $fn) = @_;
    my $padlist = $fn->{'CV::PADLIST'}->($cv);
    return unless ref $padlist && $$padlist && $depth >= 1;
    my $pad = $fn->{'PADLIST::ARRAYelt'}->($padlist, $depth);
    return unless ref $pad && $$pad;
    return ([$fn->{'PADNAMELIST::ARRAY'}->($fn->{'PADLIST::ARRAYelt'}->($padlist, 0))],
            [$fn->{'AV::ARRAY'}->($pad)], $pad);
}

# Address of each value of a pad => its index.
sub cond_addresses {
    my ($values) = @_;
    my %at;
    for my $i (1 .. $#$values) {
        my $v = $values->[$i];
        $at{$$v} = $i if ref $v && $$v && ref $v ne 'B::SPECIAL';
    }
    return %at;
}

# Compiles the condition once, outside the script's scope, in its package and under its pragmas:
# each lexical it names is a variable of COND_VARS that stands for the reference given in
# @cond_refs while it runs, each "our" it names is declared in the package it belongs to.
sub cond_compile {
    my ($scope) = @_;
    return cond_eval(cond_declarations($scope) . 'sub { ' . cond_bind($scope)
                     . '($@, $!, $^E, $,, $/, $\, $^W) = @DB::saved; ' . $evalarg . "\n}");
}

# The statements that bind the names of the lexicals to @cond_refs.
sub cond_bind {
    my ($scope) = @_;
    my @names = @{ $scope->{names} };
    my (%globs, $bind);
    $bind = '';
    for my $i (0 .. $#names) {
        my $glob = COND_VARS . '::' . substr($names[$i], 1);
        $bind .= "local *$glob; " unless $globs{$glob}++;
        $bind .= "*$glob = \$DB::cond_refs[$i]; ";
    }
    return $bind;
}

# The lean form of a plain condition (see %cond_at), or undef: not under fatal warnings (which
# would make a die of a warning), and reading only globals it can name.
sub cond_lean {
    my ($scope) = @_;
    return undef if defined $evalwarn && ($evalwarn & ("\xAA" x length $evalwarn)) =~ /[^\0]/;
    my $globals = cond_plain($scope) or return undef;
    my @checks;
    for my $name (@{ $scope->{names} }, @$globals) {
        return undef unless $name =~ /\A[\$\@%][A-Za-z_]\w*(?:::\w+)*\z/;
        push @checks, substr($name, 0, 1) eq '$' ? "tied($name) || ref($name)" : "tied($name)";
    }
    my $check = @checks ? 'return \\&DB::cond_run if ' . join(' || ', @checks) . '; ' : '';
    return cond_eval(cond_declarations($scope) . 'sub { BEGIN { ${^WARNING_BITS} = "\0" x 32 } '
                     . cond_bind($scope) . $check . $evalarg . "\n}");
}

# The pragmas, the declarations of the names the condition uses and its package.
sub cond_declarations {
    my ($scope) = @_;
    my @names = @{ $scope->{names} };
    my $decl = @names ? 'package ' . COND_VARS . '; our (' . join(', ', @names) . '); ' : '';
    for my $pkg (sort keys %{ $scope->{ours} }) {
        $decl .= "package $pkg; our (" . join(', ', @{ $scope->{ours}{$pkg} }) . '); ';
    }
    return prelude() . $decl . "package $evalpkg; ";
}

# Compiles $text, which gives a sub; the sub or undef. Warnings go nowhere; "exit" and "exec"
# call the overrides that refuse them, as they do when the condition is evaluated.
sub cond_eval {
    my ($text) = @_;
    my $code;
    {
        local $SIG{__DIE__};
        local $SIG{__WARN__} = \&drop_warning;
        local *CORE::GLOBAL::exit = \&refuse_exit;
        local *CORE::GLOBAL::exec = \&refuse_exec;
        $code = eval $text;
    }
    return ref $code eq 'CODE' ? $code : undef;
}

# The ops a plain condition is made of (see %cond_at): reading scalars, constants; comparing,
# computing, testing. Besides: the sizes of arrays and hashes (in scalar context).
my %plain_op = map { $_ => 1 } qw(leavesub lineseq nextstate dbstate null scope pushmark list
    stub const padsv gvsv rv2sv and or xor dor not cond_expr defined length concat stringify
    lt gt le ge eq ne ncmp slt sgt sle sge seq sne scmp i_lt i_gt i_le i_ge i_eq i_ne i_ncmp
    add subtract multiply divide modulo negate i_add i_subtract i_multiply i_divide i_modulo
    i_negate abs int bit_and bit_or bit_xor complement left_shift right_shift);
my %size_op = map { $_ => 1 } qw(padav padhv rv2av rv2hv);
my %sigil = (gvsv => '$', rv2sv => '$', rv2av => '@', rv2hv => '%');

# Whether the condition is plain (see %cond_at): the script's globals it reads ('$main::name'),
# or undef. Looked at in the condition compiled alone, where the lexicals it names are variables
# of COND_VARS: a dereference reads a glob only.
sub cond_plain {
    my ($scope) = @_;
    my $code = cond_eval(cond_declarations($scope) . "sub { $evalarg\n}") or return undef;
    my %fn = map { $_ => Devel::Perlscope::Native::fn('B', $_) } qw(svref_2object CV::ROOT
        CV::PADLIST PADLIST::ARRAYelt AV::ARRAYelt OP::name OP::flags OP::sibling UNOP::first
        PADOP::padix SVOP::gv GV::NAME GV::STASH HV::NAME);
    return undef if grep { !$_ } values %fn;
    my ($globals) = Devel::Perlscope::Native::in_b_classes(sub {
        my $cv = $fn{svref_2object}->($code);
        my $pad = $fn{'PADLIST::ARRAYelt'}->($fn{'CV::PADLIST'}->($cv), 1);
        my (%globals, @todo);
        @todo = ($fn{'CV::ROOT'}->($cv));
        while (my $op = shift @todo) {
            next unless ref $op && $$op;
            my $name = $fn{'OP::name'}->($op);
            my $flags = $fn{'OP::flags'}->($op);
            return undef unless $plain_op{$name}
                || $size_op{$name} && ($flags & OPF_WANT) == OPF_WANT_SCALAR;
            my $kid = $flags & OPF_KIDS ? $fn{'UNOP::first'}->($op) : undef;
            if ($sigil{$name}) {
                my $gv_op = $name eq 'gvsv' ? $op : $kid;
                return undef unless ref $gv_op && $$gv_op && $fn{'OP::name'}->($gv_op) =~ /\Agv/;
                my $gv = ref $gv_op eq 'B::PADOP'
                    ? $fn{'AV::ARRAYelt'}->($pad, $fn{'PADOP::padix'}->($gv_op))
                    : $fn{'SVOP::gv'}->($gv_op);
                return undef unless ref $gv eq 'B::GV';
                my $stash = $fn{'GV::STASH'}->($gv);
                my $package = ref $stash && $$stash ? $fn{'HV::NAME'}->($stash) : undef;
                return undef unless defined $package;
                $globals{ $sigil{$name} . "${package}::" . $fn{'GV::NAME'}->($gv) } = 1
                    unless $package eq COND_VARS;
                next;
            }
            for (; ref $kid && $$kid; $kid = $fn{'OP::sibling'}->($kid)) {
                push @todo, $kid;
            }
        }
        return [sort keys %globals];
    });
    return $globals;
}

1;
