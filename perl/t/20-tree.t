# The value trees: a node and a page of its children, named by an expression and a path of
# steps; what looking at a value must not do to the program (tied FETCH, overloads, iterator
# resets, autovivification, numeric conversion).
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/lib";
use Test::More;
use FakeGui;

alarm 300;

my $script = <<'PL2';
package Counted; sub TIEHASH { bless {}, shift } sub FETCH { $main::fetched++; 7 }
sub FIRSTKEY { $main::fetched++; 'k' } sub NEXTKEY { undef } sub EXISTS { 1 }
package Loud; use overload '""' => sub { $main::strung++; 'loud' }, fallback => 1;
package main;
use B ();
our ($fetched, $strung) = (0, 0);
my %tied; tie %tied, 'Counted';
my $obj = bless { x => 1 }, 'Loud';
my $d = { list => [1, "two", undef], str => "3", code => \&work, "sp ace\t" => 1 };
$d->{self} = $d;
my $weak = $d; Internals::SvREADONLY(my $ro = 5, 1);
utf8::upgrade(my $wide = "caf\x{e9}");
my @big = (1 .. 250);
sub work { 1 }
my $iok = B::svref_2object(\$d->{str})->FLAGS & (B::SVf_IOK | B::SVf_NOK);
print "fetched=$fetched strung=$strung numified=", ($iok ? 1 : 0), " keys=", join(',', sort keys %$d), "\n";
PL2

# The records of a reply: [name, kind, value, children, flags, step] each.
sub records {
    my ($reply) = @_;
    chop $reply;
    return map { [split /\x1f/, $_, -1] } split /\x1e/, $reply;
}

my $gui = FakeGui->start(script => $script);
$gui->next_stop;
$gui->command('c 16');
$gui->next_stop;
sub tree {
    my ($cmd) = @_;
    $gui->command($cmd);
    $gui->next_stop;
    return records($gui->reply);
}

subtest 'a hash: its children sorted, each with its kind and the step to it' => sub {
    my ($node, @kids) = tree("tree 0 100 \$d");
    is_deeply [@$node[1, 3]], ['hash', 5], 'the node: a hash of five keys';
    is_deeply [map { $_->[0] } @kids], ['{code}', '{list}', '{self}', '{"sp ace\t"}', '{str}'],
        'children by sorted key, odd keys quoted';
    my %by = map { $_->[0] => $_ } @kids;
    is_deeply [@{ $by{'{list}'} }[1, 3, 5]], ['array', 3, '{6c697374}'], 'an array child and its step';
    is_deeply [@{ $by{'{self}'} }[1, 2]], ['cycle', '$d'], 'a cycle is a link to the node shown';
    is $by{'{str}'}[1], 'str', 'a string stays a string';
    like $by{'{code}'}[4], qr/\bsub=main::work at=script\.pl:14\b/, 'a sub by name and place';
    my (undef, @list) = tree("tree 0 100 \$d\0{6c697374}");
    is_deeply [map { [@$_[0, 1, 2]] } @list], [['[0]', 'num', '1'], ['[1]', 'str', 'two'],
        ['[2]', 'undef', 'undef']], 'one step down: the array';
    my ($missing) = tree("tree 0 100 \$d\0{6e6f6e65}");
    is $missing->[1], 'error', 'a step to a key that is not there';
};

subtest 'pages of a long array' => sub {
    my ($node, @kids) = tree("tree 200 100 \@big");
    is $node->[3], 250, 'the whole length';
    is scalar @kids, 50, 'the last page';
    is_deeply [@{ $kids[0] }[0, 2]], ['[200]', '201'], 'from the start asked for';
};

subtest 'flags' => sub {
    my %flags = map { my ($n) = tree("tree 0 1 $_"); ($_ => $n->[4]) } '$ro', '$wide', '$obj';
    like $flags{'$ro'}, qr/\breadonly\b/, 'read-only';
    like $flags{'$wide'}, qr/\butf8\b/, 'UTF-8';
    like $flags{'$obj'}, qr/\bclass=Loud\b.*\boverloaded\b/, 'class and overloading';
};

subtest 'looking never runs the program: ties and overloads only when asked' => sub {
    my ($t) = tree("tree 0 10 \\%tied");
    is_deeply [@$t[1, 3]], ['hash', -1], 'a tied hash is not listed';
    like $t->[4], qr/\btied=Counted\b/, 'its tie class';
    my ($o) = tree("tree 0 10 \$obj");
    is $o->[2], 'Loud={"x" => 1}', 'an object shown without its overload';
    $gui->command('e "$main::fetched $main::strung"');
    $gui->next_stop;
    is $gui->reply, "0 0\n", 'no FETCH, no stringification so far';
    my ($loud) = tree("tree! 0 10 \$obj");
    is $loud->[2], 'loud', 'with stringification, as asked';
    my (undef, @kids) = tree("tree! 0 10 \\%tied");
    is_deeply [@{ $kids[0] }[0, 2]], ['{k}', '7'], 'a tied hash listed through its tie, as asked';
};

subtest 'what a sub returned: after a step over and after a step out, in its context' => sub {
    my $g = FakeGui->start(script => <<'PL2');
sub add { my ($a, $b) = @_;
    return $a + $b }
sub pair { return (1, [2]) }
my $x = add(1, 2) + add(3, 4);
my @p = pair();
print "$x @p\n";
PL2
    $g->next_stop;
    my $returned = sub {
        my ($n) = @_;
        $g->command("tree 0 10 (returned $n)");
        $g->next_stop;
        return records($g->reply);
    };
    $g->command('n');
    $g->next_stop;
    is_deeply [map { [@$_[1, 2]] } map { ($returned->($_))[0] } 0, 1], [['num', 3], ['num', 7]],
        'a step over: both calls of the line, in order';
    $g->command('s');
    $g->next_stop;
    $g->command('r');
    $g->next_stop;
    my ($node, @kids) = $returned->(0);
    is_deeply [@$node[1, 3]], ['array', 2], 'a step out of a sub called in list context: its list';
    is_deeply [@{ $kids[1] }[0, 1]], ['[1]', 'array'], 'explored like any value';
    is +($returned->(1))[0][1], 'error', 'only what this sub returned';
    $g->command('c');
    $g->next_stop;
    $g->command('q');
    $g->wait_eof;
    like $g->stdout, qr/\A10 1 ARRAY\(0x[0-9a-f]+\)\n\z/, 'the script got its values';
};

$gui->command('c');
$gui->next_stop;
$gui->command('q');
$gui->wait_eof;
like $gui->stdout, qr/strung=1 numified=0 keys=code,list,self,sp ace\t,str\n/,
    'the string was not numified and no key was created';
done_testing;
