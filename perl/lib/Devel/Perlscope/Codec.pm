# Devel::Perlscope::Codec: one JSON line of the channel to and from a Perl structure.
# The line is UTF-8, as the window writes it. Requests go out in ASCII, every other character
# escaped, keys sorted. A stop exchanges a handful of small messages, so the shapes the channel
# uses most (a flat request; an answer holding null, a number or a string; the attention event)
# are written and read here directly, several times faster than JSON::PP; anything else goes
# through JSON::PP with the same result.
package Devel::Perlscope::Codec;

use strict;
use warnings;

use JSON::PP ();

my $pp = JSON::PP->new->utf8->ascii->canonical;

my %escape = ("\"" => '\"', "\\" => '\\\\', "\n" => '\n', "\r" => '\r', "\t" => '\t',
              "\f" => '\f', "\b" => '\b');
my %unescape = ('"' => '"', '\\' => '\\', '/' => '/', b => "\b", f => "\f", n => "\n",
                r => "\r", t => "\t");

# The request (a hash of scalars and arrays of scalars) as one line without its LF.
sub encode_line {
    my ($msg) = @_;
    my @parts;
    for my $key (sort keys %$msg) {
        my $v = $msg->{$key};
        my $text;
        if (ref $v eq 'ARRAY') {
            my @items;
            for my $item (@$v) {
                defined(my $t = _scalar($item)) or return $pp->encode($msg);
                push @items, $t;
            }
            $text = '[' . join(',', @items) . ']';
        } else {
            defined($text = _scalar($v)) or return $pp->encode($msg);
        }
        push @parts, _string($key) . ':' . $text;
    }
    return '{' . join(',', @parts) . '}';
}

# A scalar as JSON, as JSON::PP writes it; undef for a reference, which only JSON::PP handles.
sub _scalar {
    my ($v) = @_;
    return 'null' unless defined $v;
    return undef if ref $v;
    return _is_number($v) ? "$v" : _string($v);
}

# JSON::PP's test: a value that is a number and was never a string is written as a number
# (infinities and NaN, which JSON cannot hold, as strings).
sub _is_number {
    my ($v) = @_;
    no warnings 'numeric';
    return 0 if utf8::is_utf8($v);
    return 0 unless length((my $dummy = '') & $v);
    return 0 unless 0 + $v eq $v;
    return $v * 0 == 0;
}

sub _string {
    my ($s) = @_;
    $s =~ s/(["\\\n\r\t\f\b])/$escape{$1}/g;
    $s =~ s/([\x00-\x08\x0b\x0e-\x1f])/sprintf('\u%04x', ord $1)/ge;
    $s =~ s/([^\x00-\x7f])/_wide(ord $1)/ge;
    return qq("$s");
}

sub _wide {
    my ($c) = @_;
    return sprintf('\u%04x', $c) if $c <= 0xFFFF;
    $c -= 0x10000;
    return sprintf('\u%04x\u%04x', 0xD800 + ($c >> 10), 0xDC00 + ($c & 0x3FF));
}

# The structure of one line (UTF-8, without its LF); undef when it is not JSON.
sub decode_line {
    my ($line) = @_;
    if ($line =~ /\A\{"id":(-?[0-9]{1,15}),"result":(?:(null)|(-?[0-9]{1,15})|"(.*)")\}\z/s) {
        return { id => 0 + $1, result => undef } if defined $2;
        return { id => 0 + $1, result => 0 + $3 } if defined $3;
        my ($id, $text) = ($1, $4);
        # A quote not escaped (another shape of line), escapes other than the simple ones,
        # surrogates and raw control characters are left to JSON::PP (its errors included).
        # No repeated group in these patterns: a long string would exceed the regex engine's
        # recursion limit.
        if ($text !~ /(?:\A|[^\\])(?:\\\\)*"/
            && $text !~ /\\(?!["\\\/bfnrt]|u(?![dD][89abAB])[0-9a-fA-F]{4})|[\x00-\x1f]/
            && utf8::decode($text)) {
            $text =~ s/\\(?:u([0-9a-fA-F]{4})|(.))/defined $1 ? chr hex $1 : $unescape{$2}/ges;
            return { id => 0 + $id, result => $text };
        }
    }
    return { event => 'attention' } if $line eq '{"event":"attention"}';
    return eval { $pp->decode($line) };
}

1;
