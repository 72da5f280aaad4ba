# Devel::Perlscope::Format: turns Perl values into the one-line texts the window shows.
# Bounded in depth, breadth and length, so a huge or cyclic structure costs little; it never calls
# overloaded operators or DESTROY. It does not evaluate anything: the debugger hands it values.
package Devel::Perlscope::Format;

# strict, all warnings and "no overloading" (objects are dereferenced and stringified without
# running their overloads), set as the pragmas set them
BEGIN { $^H |= 0x602 | 0x01000000; ${^WARNING_BITS} = "\x55" x 32 }

BEGIN {
    my %constant = (
        MAX_BYTES => 4096,      # a value text is cut to this many bytes
        MAX_ITEMS => 100,       # elements shown per array or hash
        MAX_DEPTH => 4,         # nesting shown before a reference is given by its address
        MAX_SORT  => 10000,     # hashes up to this size are shown with sorted keys
        MAX_ARG   => 60,        # bytes per argument in a call-stack entry
    );
    # Constant subs, made as the constant pragma makes them.
    $Devel::Perlscope::Format::{$_} = \$constant{$_} for keys %constant;
}

# Part of the channel protocol: change both sides. Control characters would split the fields
# and rows of the exchange, so they travel escaped.
my %escape = ("\t" => '\t', "\n" => '\n', "\r" => '\r');

# A scalar result as the window shows it: plain values as they are, references as dumps.
sub scalar_text {
    my ($v) = @_;
    return 'undef' unless defined $v;
    return ref $v ? dump_value($v) : "$v";
}

# A list result (an expression starting with @).
sub list_text {
    my ($items) = @_;
    return dump_value($items);
}

# A list of key/value pairs (an expression starting with %).
sub pairs_text {
    my ($pairs) = @_;
    my %h;
    for (my $i = 0; $i < @$pairs; $i += 2) {
        $h{defined $pairs->[$i] ? $pairs->[$i] : ''} = $pairs->[$i + 1];
    }
    return dump_value(\%h);
}

# The text of an error ($@): a plain message, or a dump of an exception object.
sub error_text {
    my ($err) = @_;
    return ref $err ? dump_value($err) : "$err";
}

# One call argument for a call-stack entry: strings quoted, short.
sub arg_text {
    my ($v) = @_;
    my $out = '';
    _dump($v, MAX_DEPTH - 1, {}, \$out);
    return one_line($out, MAX_ARG);
}

# (class or undef, type) of a reference, as Scalar::Util's blessed and reftype give them; read from
# the reference's text, which no overload changes here.
sub ref_parts {
    my ($v) = @_;
    return "$v" =~ /\A(?:(.*)=)?([A-Z]+)\(0x[0-9a-f]+\)\z/s;
}

# The type of a reference ('HASH', 'ARRAY', ...); '' for a plain scalar.
sub reftype {
    my ($v) = @_;
    return ref $v ? (ref_parts($v))[1] : '';
}

sub dump_value {
    my ($v) = @_;
    my $out = '';
    _dump($v, 0, {}, \$out);
    return $out;
}

# one_line(scalar_text($v)), at once for a plain value of printable ASCII.
sub scalar_line {
    my ($v) = @_;
    return 'undef' unless defined $v;
    return "$v" if !ref $v && $v !~ /[^\x20-\x7e]/ && length $v <= MAX_BYTES;
    return one_line(scalar_text($v));
}

# Makes a text one line of bytes: UTF-8 for character strings, control characters escaped,
# at most $max bytes (default MAX_BYTES), never cut inside a UTF-8 sequence.
sub one_line {
    my ($s, $max) = @_;
    $max = MAX_BYTES unless defined $max;
    $s = '' unless defined $s;
    utf8::encode($s) if utf8::is_utf8($s);
    $s = substr($s, 0, $max + 1) if length $s > $max + 1;   # escaping only grows the text
    $s =~ s/([\x00-\x1f\x7f])/exists $escape{$1} ? $escape{$1} : sprintf('\\x{%02x}', ord $1)/ge;
    return $s if length $s <= $max;
    my $cut = $max - 3;
    my $back = 0;
    while ($cut > 0 && $back < 3 && (ord(substr($s, $cut, 1)) & 0xC0) == 0x80) { $cut--; $back++ }
    return substr($s, 0, $cut) . '...';
}

sub _dump {
    my ($v, $depth, $seen, $out) = @_;
    return if length $$out > MAX_BYTES;
    if (!defined $v) { $$out .= 'undef'; return }
    if (!ref $v)     { $$out .= _atom($v); return }

    my ($class, $type) = ref_parts($v);
    my $addr = 0 + $v;      # refaddr
    if ($type eq 'REGEXP') {
        my ($pat, $mods) = re::regexp_pattern($v);
        $$out .= "$class=" if defined $class && $class ne 'Regexp';
        $$out .= "qr/$pat/$mods";
        return;
    }
    $$out .= "$class=" if defined $class;
    my $tag = sprintf '%s(0x%x)', $type, $addr;
    if ($seen->{$addr}) { $$out .= "$tag <seen>"; return }
    local $seen->{$addr} = 1;

    if ($type eq 'ARRAY' || $type eq 'HASH') {
        if ($depth >= MAX_DEPTH) { $$out .= $tag; return }
        my $is_hash = $type eq 'HASH';
        # A tied container is not listed: that would run the tie's FETCH and the like.
        if (my $tie = $is_hash ? tied %$v : tied @$v) {
            my ($tie_class) = ref_parts($tie);
            $$out .= ($is_hash ? '{' : '[') . '...tied to ' . (defined $tie_class ? $tie_class : 'an object')
                   . ($is_hash ? '}' : ']');
            return;
        }
        if ($is_hash && (my $n = walked_keys($v))) {
            $$out .= "{...$n keys, each() in progress}";
            return;
        }
        my $n = $is_hash ? keys %$v : @$v;
        my @keys = !$is_hash ? () : $n <= MAX_SORT ? sort(keys %$v) : _first_keys($v);
        my $shown = $n > MAX_ITEMS ? MAX_ITEMS : $n;
        $$out .= $is_hash ? '{' : '[';
        for my $i (0 .. $shown - 1) {
            $$out .= ', ' if $i;
            if ($is_hash) {
                $$out .= quoted($keys[$i]) . ' => ';
                _dump($v->{$keys[$i]}, $depth + 1, $seen, $out);
            } else {
                _dump($v->[$i], $depth + 1, $seen, $out);
            }
            return if length $$out > MAX_BYTES;
        }
        $$out .= ', ...(' . ($n - $shown) . ' more)' if $n > $shown;
        $$out .= $is_hash ? '}' : ']';
    } elsif ($type eq 'SCALAR' || $type eq 'REF' || $type eq 'VSTRING' || $type eq 'LVALUE') {
        $$out .= '\\';
        _dump($$v, $depth + 1, $seen, $out);
    } elsif ($type eq 'GLOB') {
        $$out .= '\\' . *{$v};
    } else {
        $$out .= $tag;      # CODE, IO, FORMAT
    }
}

# Listing a hash resets its iterator, which would make a running "each" loop start over (for
# ever, when it is stopped at every round). Returns the key count of a hash that "each" is
# walking, else 0.
sub walked_keys {
    my ($h) = @_;
    my ($riter, $keys) = map { Devel::Perlscope::Native::fn('B', $_) } 'HV::RITER', 'HV::KEYS';
    return 0 unless $riter && $keys;
    my $hv = 0 + $h;    # what B's objects hold: the address of the hash
    return $riter->(\$hv) == -1 ? 0 : $keys->(\$hv) || 0;
}

# The first MAX_ITEMS keys of a big hash in its own order, without listing the others; its
# iterator, not in progress (see walked_keys), is reset afterwards.
sub _first_keys {
    my ($h) = @_;
    my @keys;
    while (@keys < MAX_ITEMS && defined(my $k = each %$h)) { push @keys, $k }
    keys %$h;
    return @keys;
}

# A plain scalar inside a structure: numbers bare, everything else as a double-quoted string.
sub _atom {
    my ($s) = @_;
    return "$s" if $s =~ /\A-?(?:0|[1-9][0-9]*)(?:\.[0-9]+)?(?:[eE][-+]?[0-9]+)?\z/;
    return quoted($s);
}

sub quoted {
    my ($s) = @_;
    $s = substr($s, 0, MAX_BYTES + 1) if length $s > MAX_BYTES + 1;
    $s =~ s/([\\"\$\@])/\\$1/g;
    return qq{"$s"};
}

1;
