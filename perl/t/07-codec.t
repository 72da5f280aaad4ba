# The channel's line codec, which uses no JSON module, gives what JSON::PP gives: requests as
# JSON::PP->ascii->canonical writes them, and any line the window may write read as
# JSON::PP->utf8 reads it (escapes, surrogate pairs, nesting, numbers, errors).
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use JSON::PP ();
use Devel::Perlscope::Codec ();

my $ascii = JSON::PP->new->ascii->canonical;
my $utf8 = JSON::PP->new->utf8->canonical;

subtest 'requests are written as JSON::PP writes them' => sub {
    my $n = 42;
    my $was_string = '17';
    my $counted = '5';
    { no warnings; my $x = $counted + 0 }      # a string used as a number stays a string
    my @values = (undef, '', 0, -3, 12, 1.5, $n, $was_string, $counted, '007', '1e3', "caf\x{e9}",
        "\x{263a} \x{1F600}", "q\"b\\s/\n\r\t\f\b\x00\x0b\x1e\x1f\x7f", 'x' x 300);
    for my $v (@values) {
        my $req = { id => 7, op => 'put', member => 'Reply', value => $v };
        is Devel::Perlscope::Codec::encode_line($req), $ascii->encode($req),
            'value ' . (defined $v ? $ascii->encode([$v]) : 'undef');
    }
    # JSON has no infinity: JSON::PP would write a bare Inf, which the window refuses.
    like Devel::Perlscope::Codec::encode_line({ value => 9**9**9 }), qr/\A\{"value":"-?Inf"\}\z/i,
        'infinity goes as a string';
    # The stop of a step, which is written by name, with each of its members taking those values.
    for my $member (qw(exprs file reason values id line)) {
        for my $v (@values) {
            my $stop = { id => 9, op => 'stop', reason => 'step', file => 'a.pl', line => 3,
                         exprs => "\x1e\$x\x1e\x1e", values => "\x1e1\x1e\x1e", $member => $v };
            is Devel::Perlscope::Codec::encode_line($stop), $ascii->encode($stop),
                "stop, $member " . (defined $v ? $ascii->encode([$v]) : 'undef');
        }
    }
    my $call = { id => 1, op => 'call', member => 'ShowCallStack', args => [ "a\x1eb", 3, undef ] };
    is Devel::Perlscope::Codec::encode_line($call), $ascii->encode($call), 'arguments';
    my $deep = { id => 2, op => 'call', member => 'X', args => [ [1, [undef]], { b => 'x', a => [] } ] };
    is Devel::Perlscope::Codec::encode_line($deep), $ascii->encode($deep), 'nested';
};

subtest 'answers are read as JSON::PP reads UTF-8' => sub {
    my @lines = (
        '{"id":3,"result":null}', '{"id":3,"result":-12}', '{"id":3,"result":""}',
        '{"id":3,"result":"s"}', qq({"id":3,"result":"caf\xc3\xa9 \xe2\x98\xba"}),
        '{"id":3,"result":"a\u001eb\u001E\n\\\\n\"\/\t\b\f\r"}',
        '{"id":3,"result":"\u00e9\u263a"}', '{"id":3,"result":"\ud83d\ude00"}',
        '{"id":3,"result":1.5}', '{"id":3,"result":["a",1]}',
        '{"id":3,"result":"a","x":"b"}', '{"id":3,"result":"a\\\\","x":"b"}',
        '{"id":3,"result":"' . ('a\n' x 50000) . '"}',
        '{"error":{"code":"BadRequest","message":"no"},"id":4}', '{"event":"attention"}',
        '{"id":3,"result":"\uD83D\uDE00\ud800\udc00\uDBFF\uDFFF"}', '{"id":3,"result":"\u0000\u001f\u007f\u0080"}',
        qq({"id":3,"result":"\\u00e9 \xf0\x9f\x98\x80"}), '{"id":3,"result":"\"\\\\\"\\\\"}',
        qq( { "result" : [ 1 , -0 , 1.5E-2 , 12345678901234567890 , 123456789012345678901 , "x" ] ,\t"id":3 }\r),
        '{"id":3,"result":{"a":{"b":[[],{}]},"c":null}}', '{"a\u0041\n":"k"}', '{"id":3,"result":""}',
        '{"id":5,"result":{"command":"c"}}', '{"id":5,"result":{"command":""}}',
        '{"id":5,"result":{"command":"watches","request":"$x\u001e\u001e\u001e"}}',
        '{"id":5,"result":{"command":"e \"}}","request":"\",\"request\":\"x"}}',
        '{"id":5,"result":{"command":"a\\\\","request":"b\\\\"}}',
        '{"id":5,"result":{"command":"c","request":"x","more":1}}',
        '{"id":5,"result":{"command":"\ud83d\ude00"}}',
    );
    my @warnings;
    local $SIG{__WARN__} = sub { push @warnings, @_ };
    for my $line (@lines) {
        is_deeply Devel::Perlscope::Codec::decode_line($line), $utf8->decode($line),
            length $line > 80 ? substr($line, 0, 80) . '...' : $line;
    }
    is_deeply \@warnings, [], 'no warnings, long strings included';
    for my $bad ('{"id":3,"result":"\q"}', '{"id":3,"result":"\u12"}', qq({"id":3,"result":"\xff"}),
                 qq({"id":3,"result":"a\x01"}), '{"id":3,"result":"\ud83d"}', '{"id":3,"result":"\udc00"}',
                 '{"id":3,"result":"\ud83d\u0041"}', '{"id":3,"result":"\ud83dx"}', '[1,]', '{"a":1,}',
                 '{"a":01}', '{"a":"x"} x', '{"a" 1}', '{"a":[1}', '[' x 65 . ']' x 65, 'nonsense', '') {
        is Devel::Perlscope::Codec::decode_line($bad), undef, 'not JSON: ' . substr($bad, 0, 60);
    }
    is_deeply Devel::Perlscope::Codec::decode_line('[true,false]'), [1, 0], 'true and false are 1 and 0';
    is_deeply Devel::Perlscope::Codec::decode_line('[' x 64 . ']' x 64), $utf8->decode('[' x 64 . ']' x 64),
        'nesting of 64 levels is read';
};

subtest 'any string survives both ways' => sub {
    srand 7;
    my @pool = (0 .. 0x20, 0x22, 0x2f, 0x5c, 0x7f .. 0x100, 0x7ff, 0x800, 0xfffd, 0xffff, 0x10000,
                0x1f600, 0x10ffff, map { 0x20 + int rand 0x60 } 1 .. 40);
    my ($written, $read) = (0, 0);
    for (1 .. 300) {
        my $s = join '', map { chr $pool[rand @pool] } 1 .. 1 + int rand 30;
        my $req = { id => 1, op => 'put', member => 'Reply', value => $s };
        $written++ if $ascii->decode(Devel::Perlscope::Codec::encode_line($req))->{value} eq $s;
        my $line = $utf8->encode({ id => 9, result => $s });
        my $got = Devel::Perlscope::Codec::decode_line($line);
        $read++ if $got && $got->{id} == 9 && $got->{result} eq $s;
    }
    is $written, 300, 'written as JSON::PP reads it back';
    is $read, 300, 'read from what JSON::PP writes';
};

done_testing;
