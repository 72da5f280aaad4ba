# Devel::Perlscope::Tree: one node of a value and a page of its children, for the window's value
# trees (command "tree"). A node is named by an expression and a path of steps from its value
# (array index, hash key, dereference, glob slot), so the window can keep a tree open from stop to
# stop. Looking changes nothing: no tied FETCH, no overloaded operator, no hash iterator reset,
# no autovivification, no numeric or string conversion cached on a scalar, unless the window asks
# for that node "with stringification" (then ties and overloads run as the program would).
# Compiled with the evaluation code, in package DB.
package DB;

# strict vars and subs (not refs: class names lead into the symbol table), all warnings and
# "no overloading" (references are compared and dereferenced without running their overloads),
# set as the pragmas set them
BEGIN { $^H |= 0x600 | 0x01000000; ${^WARNING_BITS} = "\x55" x 32 }

require Devel::Perlscope::Format;

our ($evalarg, $want_list, @returned);

BEGIN {
    my %constant = (
        TREE_FIELD  => "\x1f",   # between the fields of a node record
        TREE_RECORD => "\x1e",   # after each record
        TREE_PAGE   => 100,      # children given at the most for one request
        # Flag bits of an SV (sv.h), read without touching the value.
        SVF_IOK => 0x100, SVF_NOK => 0x200, SVF_POK => 0x400, SVF_ROK => 0x800,
        SVF_READONLY => 0x08000000, SVF_PROTECT => 0x00010000, SVPRV_WEAKREF => 0x80000000,
    );
    $DB::{$_} = \$constant{$_} for keys %constant;
}

# Serves "tree START COUNT EXPR\0STEP..." ("tree!" for stringification): the reply text.
sub tree_reply {
    my @args = @_;
    my $text = eval { _tree(@args) };
    return defined $text ? $text
        : _record('', 'error', Devel::Perlscope::Format::one_line("cannot show this value: $@"), 0, '', '');
}

sub _tree {
    my ($loud, $start, $count, $spec) = @_;
    my ($expr, @steps) = split /\0/, $spec, -1;
    $count = TREE_PAGE if $count > TREE_PAGE;
    $evalarg = $expr;
    my ($ok, $slot) = &tree_root;    # what the node is: a reference to the value itself
    return _record('', 'error', Devel::Perlscope::Format::one_line($slot), 0, '', '') unless $ok;
    my @ancestors;                  # refaddrs on the way down, with their display paths
    my $path = $expr;
    for my $step (@steps) {
        push @ancestors, [0 + $$slot, $path] if ref $$slot;
        my ($next, $shown) = _step($$slot, $step, $loud);
        return _record('', 'error', "no such element: $step", 0, '', '') unless $next;
        $shown = "->$shown" if $path eq $expr && $expr =~ /\A\s*\$/ && $shown =~ /\A[\[{]/;
        ($slot, $path) = ($next, $path . $shown);
    }
    my @out = (_node('', $slot, $loud, \@ancestors, ''));
    if (ref $$slot) {
        push @ancestors, [0 + $$slot, $path];
        for my $child (_children($$slot, $start, $count, $loud)) {
            my ($name, $cslot, $step) = @$child;
            push @out, _node($name, $cslot, $loud, \@ancestors, $step);
        }
    }
    return join '', @out;
}

# (1, a reference to the root value) or (0, error): a named variable itself (so its flags are
# its own); other @ and % expressions as their list (an anonymous array or hash of it), anything
# else in scalar context.
sub tree_root {
    if ($evalarg =~ /\A\(returned ([0-9]+)\)\z/) {
        my $r = $returned[$1] or return (0, 'nothing returned');
        return (1, $r->[1] eq 'list' ? \$r->[2] : $r->[1] eq 'scalar' ? $r->[2] : \undef);
    }
    my $kind = $evalarg =~ /\A\s*%/ ? '%' : $evalarg =~ /\A\s*\@/ ? '@' : '$';
    if (named_variable()) {
        local $evalarg = "\\$evalarg";
        my ($ok, $ref) = &run_code;
        return ($ok, $ok && $kind eq '$' ? $ref : \$ref);
    }
    if ($kind eq '$') {
        my ($ok, $v) = &run_code;
        return ($ok, $ok ? \$v : $v);
    }
    local $want_list = 1;
    my ($ok, @r) = &run_code;
    return ($ok, $r[0]) unless $ok;
    return (1, \[@r]) if $kind eq '@';
    my %h;
    for (my $i = 0; $i < @r; $i += 2) { $h{defined $r[$i] ? $r[$i] : ''} = $r[$i + 1] }
    return (1, \{%h});
}

# What the subs returned since the script last resumed (see DB::returning), oldest first: one
# [sub name, context, value text] each; the value's tree is "(returned N)".
sub returned_texts {
    return map {
        my ($name, $context, $ref) = @$_;
        [$name, $context, Devel::Perlscope::Format::one_line(
            $context eq 'list' ? Devel::Perlscope::Format::list_text($ref)
          : $context eq 'scalar' ? Devel::Perlscope::Format::scalar_text($$ref) : '')];
    } @returned;
}

# One step down from the reference $v: (a reference to the child's slot, its display suffix), or
# () when there is no such child (nothing is created looking for it).
sub _step {
    my ($v, $step, $loud) = @_;
    my (undef, $type) = Devel::Perlscope::Format::ref_parts($v);
    return () unless defined $type;
    if ($step =~ /\A\[([0-9]+)\]\z/ && $type eq 'ARRAY') {
        return () if !$loud && tied @$v;
        return $1 < @$v ? (\$v->[$1], "[$1]") : ();
    }
    if ($step =~ /\A\{([0-9a-f]*)\}\z/ && $type eq 'HASH') {
        return () if !$loud && tied %$v;
        my $key = pack 'H*', $1;
        return exists $v->{$key} ? (\$v->{$key}, '{' . _key_text($key) . '}') : ();
    }
    if ($step eq '$' && ($type eq 'SCALAR' || $type eq 'REF' || $type eq 'VSTRING' || $type eq 'LVALUE')) {
        return (\$$v, '->$*');
    }
    if ($step =~ /\A\*(SCALAR|ARRAY|HASH|CODE|IO)\z/ && $type eq 'GLOB') {
        my $thing = *{$v}{$1};
        return defined $thing ? (\$thing, "{*$1}") : ();
    }
    return ();
}

# The children of the reference $v from $start, at most $count: [name, slot, step] each.
sub _children {
    my ($v, $start, $count, $loud) = @_;
    my (undef, $type) = Devel::Perlscope::Format::ref_parts($v);
    my @c;
    if ($type eq 'ARRAY') {
        return () if !$loud && tied @$v;
        my $end = @$v < $start + $count ? @$v : $start + $count;
        push @c, ["[$_]", \$v->[$_], "[$_]"] for $start .. $end - 1;
    } elsif ($type eq 'HASH') {
        return () if (!$loud && tied %$v) || Devel::Perlscope::Format::walked_keys($v);
        for my $k (_page_keys($v, $start, $count)) {
            push @c, ['{' . _key_text($k) . '}', \$v->{$k}, '{' . unpack('H*', $k) . '}'];
        }
    } elsif ($type eq 'SCALAR' || $type eq 'REF' || $type eq 'VSTRING' || $type eq 'LVALUE') {
        push @c, ['->$*', \$$v, '$'] if $start == 0;
    } elsif ($type eq 'GLOB') {
        my $i = 0;
        for my $slot (qw(SCALAR ARRAY HASH CODE IO)) {
            my $thing = *{$v}{$slot};
            next unless defined $thing;
            next if $slot eq 'SCALAR' && !defined $$thing;
            next if $slot eq 'ARRAY' && !@$thing;
            next if $slot eq 'HASH' && !%$thing;
            push @c, ["{*$slot}", \$thing, "*$slot"] if $i >= $start && @c < $count;
            $i++;
        }
    }
    return @c;
}

# Keys $start .. $start+$count-1 of a hash: sorted when it is small enough to sort, else in the
# hash's own order (walked with each and the iterator reset after: it was not in use).
sub _page_keys {
    my ($h, $start, $count) = @_;
    my $n = keys %$h;
    if ($n <= Devel::Perlscope::Format::MAX_SORT()) {
        my @k = sort keys %$h;
        my $end = $n < $start + $count ? $n : $start + $count;
        return @k[$start .. $end - 1];
    }
    my (@k, $i);
    $i = 0;
    while (defined(my $k = each %$h)) {
        last if $i >= $start + $count;
        push @k, $k if $i++ >= $start;
    }
    keys %$h;
    return @k;
}

sub _key_text {
    my ($k) = @_;
    return $k =~ /\A[A-Za-z_][A-Za-z_0-9]*\z/ ? $k : Devel::Perlscope::Format::one_line(
        Devel::Perlscope::Format::quoted($k), 256);
}

# The record of the node in $slot (a reference to the value): name, kind, value text, number of
# children (-1: not listed, see the flags), flags, and the step that leads to it.
sub _node {
    my ($name, $slot, $loud, $ancestors, $step) = @_;
    my $v = $$slot;
    my @flags;
    my $sv = _flags($slot);
    push @flags, 'readonly' if $sv & (SVF_READONLY | SVF_PROTECT);
    if (!ref $v) {
        push @flags, 'utf8' if defined $v && utf8::is_utf8($v);
        my $tied = tied $$slot;
        if ($tied && !$loud) {
            return _record($name, 'tied', '(tied: not fetched)', 0,
                join(' ', @flags, 'tied=' . _class_of($tied)), $step);
        }
        my $kind = !defined $v ? 'undef'
                 : ($sv & SVF_POK) && ($sv & (SVF_IOK | SVF_NOK)) ? 'dual'
                 : ($sv & (SVF_IOK | SVF_NOK)) ? 'num' : 'str';
        push @flags, 'tied=' . _class_of($tied) if $tied;
        my $text = !defined $v ? 'undef' : "$v";
        return _record($name, $kind, Devel::Perlscope::Format::one_line($text), 0,
            join(' ', @flags), $step);
    }
    push @flags, 'weak' if ($sv & SVF_ROK) && ($sv & SVPRV_WEAKREF);
    my ($class, $type) = Devel::Perlscope::Format::ref_parts($v);
    for my $a (@$ancestors) {
        return _record($name, 'cycle', Devel::Perlscope::Format::one_line($a->[1]), 0,
            join(' ', @flags), $step) if $a->[0] == 0 + $v;
    }
    if (defined $class) {
        push @flags, 'class=' . $class;
        push @flags, 'overloaded' if _overloaded($class);
    }
    my ($kind, $n, $text) = _container($v, $type, $loud, \@flags);
    if ($loud && defined $class) {
        my $s = eval { _stringified($v) };
        $text = defined $s ? $s : 'error: ' . $@;
    }
    return _record($name, $kind, Devel::Perlscope::Format::one_line($text, 1024), $n,
        join(' ', @flags), $step);
}

# Kind, number of children and a short text of a reference of $type.
sub _container {
    my ($v, $type, $loud, $flags) = @_;
    my $summary = sub { Devel::Perlscope::Format::dump_value($v) };
    if ($type eq 'ARRAY') {
        if (my $t = tied @$v) {
            push @$flags, 'tied=' . _class_of($t);
            return ('array', -1, '(tied: not fetched)') unless $loud;
        }
        return ('array', scalar @$v, $summary->());
    }
    if ($type eq 'HASH') {
        if (my $t = tied %$v) {
            push @$flags, 'tied=' . _class_of($t);
            return ('hash', -1, '(tied: not fetched)') unless $loud;
        }
        if (my $n = Devel::Perlscope::Format::walked_keys($v)) {
            push @$flags, 'each';
            return ('hash', -1, "{...$n keys, each() in progress}");
        }
        return ('hash', scalar keys %$v, $summary->());
    }
    if ($type eq 'CODE') {
        my ($sub, $where) = _code_name($v);
        push @$flags, "sub=$sub" if length $sub;
        push @$flags, "at=$where" if length $where;
        return ('code', 0, length $sub ? "\\&$sub" : $summary->());
    }
    if ($type eq 'GLOB') {
        my $io = *{$v}{IO};
        if ($io) {
            my $fd = fileno $io;
            push @$flags, defined $fd ? ("open", "fileno=$fd") : 'closed';
            if (defined $fd) {
                my @layers = PerlIO::get_layers($v);
                push @$flags, 'layers=' . join(',', @layers) if @layers;
                push @$flags, 'eof' if _readable_file($io) && eof $io;
            }
        }
        return ('glob', scalar(_children($v, 0, 5, 1)), '\\' . *{$v});
    }
    if ($type eq 'REGEXP') { return ('regexp', 0, $summary->()) }
    if ($type eq 'IO') {
        my $fd = fileno $v;
        push @$flags, defined $fd ? ("open", "fileno=$fd") : 'closed';
        return ('io', 0, $summary->());
    }
    if ($type eq 'SCALAR' || $type eq 'REF' || $type eq 'VSTRING' || $type eq 'LVALUE') {
        return ('ref', 1, $summary->());
    }
    return (lc $type, 0, $summary->());     # FORMAT and the like
}

# Whether $io is open for reading on a plain file, where asking for eof neither blocks nor
# takes input the program would read (PerlIO keeps what it read ahead).
sub _readable_file {
    my ($io) = @_;
    return 0 unless -f $io;
    my ($get, $mode) = map { Devel::Perlscope::Native::value('Fcntl', $_) } 'F_GETFL', 'O_ACCMODE';
    my $wronly = Devel::Perlscope::Native::value('Fcntl', 'O_WRONLY');
    return 0 unless defined $get && defined $mode && defined $wronly;
    my $flags = fcntl($io, $get, 0);
    return defined $flags && ($flags & $mode) != $wronly;
}

# "$v" as the program gets it: with its overloaded stringification, asked for by the user.
sub _stringified {
    BEGIN { $^H &= ~0x01000000 }
    return "$_[0]";
}

# The flags of the SV $slot refers to, read through B's XS code without changing anything.
sub _flags {
    my ($slot) = @_;
    my $f = Devel::Perlscope::Native::fn('B', 'SV::FLAGS') or return 0;
    my $addr = 0 + $slot;
    return $f->(\$addr);
}

# The class of a tie object without running its overloads.
sub _class_of {
    my ($obj) = @_;
    my ($class) = Devel::Perlscope::Format::ref_parts($obj);
    return defined $class ? $class : 'unknown';
}

# Whether $class or a class it inherits from overloads an operator (overload's marker entries).
sub _overloaded {
    my ($class, $seen) = @_;
    $seen ||= {};
    return 0 if $seen->{$class}++;
    my $table = \%{"main::${class}::"};
    return 1 if exists $table->{'(('} || exists $table->{'()'};
    my $isa = exists $table->{ISA} && ref \$table->{ISA} eq 'GLOB' ? *{ $table->{ISA} }{ARRAY} : undef;
    for my $parent ($isa ? @$isa : ()) { return 1 if _overloaded($parent, $seen) }
    return 0;
}

# The name of a sub ("Pkg::name", or "Pkg::__ANON__") and where it is defined ("file:line").
sub _code_name {
    my ($code) = @_;
    my ($gv_of, $name_of, $stash_of, $hv_name, $file_of) = map {
        Devel::Perlscope::Native::fn('B', $_)
    } 'CV::GV', 'GV::NAME', 'GV::STASH', 'HV::NAME', 'CV::FILE';
    return ('', '') unless $gv_of && $name_of && $stash_of && $hv_name;
    my $cv = 0 + $code;
    my ($sub, $file) = ('', '');
    Devel::Perlscope::Native::in_b_classes(sub {
        my $gv = $gv_of->(\$cv);
        return unless ref $gv && $$gv;
        my $stash = $stash_of->($gv);
        my $pkg = ref $stash && $$stash ? $hv_name->($stash) : '';
        $sub = (defined $pkg && length $pkg ? "${pkg}::" : '') . $name_of->($gv);
    });
    $file = $file_of->(\$cv) if $file_of;
    my $where = defined $DB::sub{$sub} ? $DB::sub{$sub} : defined $file ? $file : '';
    $where =~ s/-[0-9]+\z//;
    return ($sub, $where);
}

sub _record {
    my @f = map { defined $_ ? $_ : '' } @_;
    s/[\x1e\x1f\0]/?/g for @f[0, 4, 5];
    return join(TREE_FIELD, @f) . TREE_RECORD;
}

1;
