# Devel::Perlscope::JsonReader: reads any line of JSON the window may write (UTF-8), as
# JSON::PP->new->utf8 reads it, except that true and false become 1 and 0, and that nesting deeper
# than 64 levels is refused. Devel::Perlscope::Codec reads the common answers itself.
package Devel::Perlscope::JsonReader;

# strict and all warnings: the bits the pragmas set, set without loading them
BEGIN { $^H |= 0x602; ${^WARNING_BITS} = "\x55" x 32 }

my %unescape = ('"' => '"', '\\' => '\\', '/' => '/', b => "\b", f => "\f", n => "\n",
                r => "\r", t => "\t");
my $max_int_digits = length ~0;     # a longer integer is kept as its text, as JSON::PP does
my $max_depth = 64;                 # nesting read at most; the window sends two levels

# The structure of one line (UTF-8, without its LF); undef when it is not JSON.
sub read_line {
    my ($line) = @_;
    my $text = $line;
    return undef unless utf8::decode($text);
    my $v = eval {
        my $v = _value(\$text, 0);
        $text =~ /\G[ \t\r\n]*\z/gc or die "trailing text\n";
        $v;
    };
    return $v;
}

# The JSON value at pos($$s), which moves past it; dies when there is none.
sub _value {
    my ($s, $depth) = @_;
    $$s =~ /\G[ \t\r\n]*/gc;
    return _string_body($s) if $$s =~ /\G"/gc;
    if ($$s =~ /\G([\[{])/gc) {
        my $is_hash = $1 eq '{';
        my $close = $is_hash ? '}' : ']';
        die "too deep\n" if ++$depth > $max_depth;
        my $v = $is_hash ? {} : [];
        $$s =~ /\G[ \t\r\n]*/gc;
        if ($$s =~ /\G([\]}])/gc) { return $v if $1 eq $close; die "unbalanced\n" }
        while (1) {
            if ($is_hash) {
                $$s =~ /\G[ \t\r\n]*"/gc or die "no key\n";
                my $key = _string_body($s);
                $$s =~ /\G[ \t\r\n]*:/gc or die "no colon\n";
                $v->{$key} = _value($s, $depth);
            } else {
                push @$v, _value($s, $depth);
            }
            $$s =~ /\G[ \t\r\n]*/gc;
            next if $$s =~ /\G,/gc;
            return $v if $$s =~ /\G([\]}])/gc && $1 eq $close;
            die "no separator\n";
        }
    }
    if ($$s =~ /\G(-?(?:0|[1-9][0-9]*)((?:\.[0-9]+)?(?:[eE][-+]?[0-9]+)?))/gc) {
        return length($2) || length($1) <= $max_int_digits ? 0 + $1 : "$1";
    }
    return 1 if $$s =~ /\Gtrue/gc;
    return 0 if $$s =~ /\Gfalse/gc;
    return undef if $$s =~ /\Gnull/gc;
    die "no value\n";
}

# The rest of a string whose opening quote was read; raw control characters and lone surrogates
# are refused, as JSON::PP refuses them.
sub _string_body {
    my ($s) = @_;
    my $out = '';
    while (1) {
        $$s =~ /\G([^"\\\x00-\x1f]+)/gc and $out .= $1;
        return $out if $$s =~ /\G"/gc;
        if ($$s =~ /\G\\(["\\\/bfnrt])/gc) {
            $out .= $unescape{$1};
        } elsif ($$s =~ /\G\\u([dD][89abAB][0-9a-fA-F]{2})\\u([dD][c-fC-F][0-9a-fA-F]{2})/gc) {
            $out .= chr(0x10000 + ((hex($1) - 0xD800) << 10) + hex($2) - 0xDC00);
        } elsif ($$s =~ /\G\\u((?![dD][89a-fA-F])[0-9a-fA-F]{4})/gc) {
            $out .= chr hex $1;
        } else {
            die "bad string\n";
        }
    }
}

1;
