# The channel's line codec gives what JSON::PP gives, for the shapes it reads and writes itself
# and for the ones it hands on, and reads the window's UTF-8.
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
    my $call = { id => 1, op => 'call', member => 'ShowCallStack', args => [ "a\x1eb", 3, undef ] };
    is Devel::Perlscope::Codec::encode_line($call), $ascii->encode($call), 'arguments';
    my $deep = { id => 2, op => 'call', member => 'X', args => [ [1], { a => 1 } ] };
    is Devel::Perlscope::Codec::encode_line($deep), $ascii->encode($deep), 'nested: handed on';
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
    );
    my @warnings;
    local $SIG{__WARN__} = sub { push @warnings, @_ };
    for my $line (@lines) {
        is_deeply Devel::Perlscope::Codec::decode_line($line), $utf8->decode($line),
            length $line > 80 ? substr($line, 0, 80) . '...' : $line;
    }
    is_deeply \@warnings, [], 'no warnings, long strings included';
    for my $bad ('{"id":3,"result":"\q"}', '{"id":3,"result":"\u12"}', qq({"id":3,"result":"\xff"}),
                 qq({"id":3,"result":"a\x01"}), '{"id":3,"result":"\ud83d"}', 'nonsense', '') {
        is Devel::Perlscope::Codec::decode_line($bad), undef, "not JSON: $bad";
    }
};

done_testing;
