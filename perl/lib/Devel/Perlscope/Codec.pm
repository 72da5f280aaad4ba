# Devel::Perlscope::Codec: one JSON line of the channel to and from a Perl structure, without any
# JSON module. Requests go out in ASCII, every other character escaped and keys sorted, as
# JSON::PP->new->ascii->canonical writes them. Of the window's lines (UTF-8), the answer shapes a
# stop exchanges are read here, each matched whole; any other line is left to
# Devel::Perlscope::JsonReader, compiled when one first comes.
package Devel::Perlscope::Codec;

# strict and all warnings: the bits the pragmas set, set without loading them
BEGIN { $^H |= 0x602; ${^WARNING_BITS} = "\x55" x 32 }

require Devel::Perlscope::Native;

# The escape of each character JSON does not take raw: the short forms, else \u00XX.
my %escape = ((map { chr($_) => sprintf('\u%04x', $_) } 0 .. 0x1f),
              "\"" => '\"', "\\" => '\\\\', "\n" => '\n', "\r" => '\r', "\t" => '\t',
              "\f" => '\f', "\b" => '\b');
my %unescape = ('"' => '"', '\\' => '\\', '/' => '/', b => "\b", f => "\f", n => "\n",
                r => "\r", t => "\t");

my %key_text;       # the JSON text of the keys met so far (the protocol's field names)
BEGIN { $Devel::Perlscope::Codec::{MAX_KEYS} = \256 }     # keys kept, a constant sub

# The request (nested hashes, arrays and scalars) as one line without its LF.
sub encode_line {
    my ($v) = @_;
    return 'null' unless defined $v;
    if (ref $v eq 'HASH') {
        # The stop of a step, sent at every one: its members written by name when its texts are
        # strings (not numbers, as far as the first test of _is_number tells) and its numbers numbers.
        # (The texts are copied first: grep over a slice of the hash would make the missing ones.)
        if (keys %$v == 7 && defined $v->{op} && $v->{op} eq 'stop'
                && !grep { !defined || ref || !utf8::is_utf8($_) && ($_ ^ $_) eq '0' }
                    map { $v->{$_} } qw(exprs file reason values)
                and defined $v->{id} && defined $v->{line} && _is_number($v->{id}) && _is_number($v->{line})) {
            return '{"exprs":' . _string($v->{exprs}) . ',"file":' . _string($v->{file})
                . ",\"id\":$v->{id},\"line\":$v->{line},\"op\":\"stop\",\"reason\":" . _string($v->{reason})
                . ',"values":' . _string($v->{values}) . '}';
        }
        %key_text = () if keys %key_text >= MAX_KEYS;
        # The members of a request are mostly plain strings and numbers: written here, without a
        # call each.
        my @pairs;
        for my $k (sort keys %$v) {
            my $x = $v->{$k};
            # (A string fails the first two tests of _is_number without the call.)
            push @pairs, ($key_text{$k} //= _string($k)) . ':' . (!defined $x || ref $x ? encode_line($x)
                : !utf8::is_utf8($x) && ($x ^ $x) eq '0' && _is_number($x) ? "$x" : _string($x));
        }
        return '{' . join(',', @pairs) . '}';
    }
    return '[' . join(',', map { encode_line($_) } @$v) . ']' if ref $v eq 'ARRAY';
    return _is_number($v) ? "$v" : _string($v);
}

# JSON::PP's test: a value that is a number and was never a string is written as a number
# (infinities and NaN, which JSON cannot hold, as strings).
sub _is_number {
    my ($v) = @_;
    return 0 if utf8::is_utf8($v);
    return 0 unless ($v ^ $v) eq '0';       # a bitwise op is numeric only on a number
    return 0 unless 0 + $v eq $v;
    return $v * 0 == 0;
}

# The characters the lists' records are made of (tabs, newlines in values, the record
# separator) are replaced by plain substitutions, which run without a call per match; what is
# left is escaped one match at a time.
sub _string {
    my ($s) = @_;
    return qq("$s") if $s !~ /[^\x20\x21\x23-\x5b\x5d-\x7e]/;      # nothing to escape
    $s =~ s/\\/\\\\/g if index($s, '\\') >= 0;
    $s =~ s/"/\\"/g if index($s, '"') >= 0;
    $s =~ s/\t/\\t/g if index($s, "\t") >= 0;
    $s =~ s/\n/\\n/g if index($s, "\n") >= 0;
    $s =~ s/\x1e/\\u001e/g if index($s, "\x1e") >= 0;
    $s =~ s/([\x00-\x1f])/$escape{$1}/g if $s =~ /[\x00-\x1f]/;
    $s =~ s/([^\x00-\x7f])/_wide(ord $1)/ge if $s =~ /[^\x00-\x7f]/;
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
    # The answer of most steps: a command of plain ASCII that needs no unescaping.
    if ($line =~ /\A\{"id":([0-9]{1,15}),"result":\{"command":"([\x20\x21\x23-\x5b\x5d-\x7e]*)"\}\}\z/) {
        return { id => 0 + $1, result => { command => $2 } };
    }
    if ($line =~ /\A\{"id":(-?[0-9]{1,15}),"result":(?:(null)|(-?[0-9]{1,15})|"(.*)")\}\z/s) {
        return { id => 0 + $1, result => undef } if defined $2;
        return { id => 0 + $1, result => 0 + $3 } if defined $3;
        my ($id, $text) = ($1, _simple_string($4));
        return { id => 0 + $id, result => $text } if defined $text;
    }
    # The answer of a version-2 stop or next: the command, and with "watches" the request record.
    if ($line =~ /\A\{"id":(-?[0-9]{1,15}),"result":\{"command":"(.*?)"(?:,"request":"(.*)")?\}\}\z/s) {
        my ($id, $command, $request) = ($1, _simple_string($2), defined $3 ? _simple_string($3) : '');
        return { id => 0 + $id, result => { command => $command,
            defined $3 ? (request => $request) : () } } if defined $command && defined $request;
    }
    return { event => 'attention' } if $line eq '{"event":"attention"}';
    Devel::Perlscope::Native::load_own('Devel/Perlscope/JsonReader.pm')
        unless defined &Devel::Perlscope::JsonReader::read_line;
    return Devel::Perlscope::JsonReader::read_line($line);
}

# The text of a JSON string's body (between its quotes) that holds no quote left unescaped, only
# the simple escapes and \uXXXX outside the surrogates, and no raw control character; undef for
# any other, which the full reader takes. No repeated group in these patterns: a long string
# would exceed the regex engine's recursion limit.
sub _simple_string {
    my ($text) = @_;
    return undef if $text =~ /(?:\A|[^\\])(?:\\\\)*"/
        || $text =~ /\\(?!["\\\/bfnrt]|u(?![dD][89a-fA-F])[0-9a-fA-F]{4})|[\x00-\x1f]/
        || !utf8::decode($text);
    $text =~ s/\\(?:u([0-9a-fA-F]{4})|(.))/defined $1 ? chr hex $1 : $unescape{$2}/ges;
    return $text;
}

1;
