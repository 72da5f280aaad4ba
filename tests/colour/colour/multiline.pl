my $s = 'first line
second line' . "third
fourth $x";
my @w = qw(
    alpha
    beta
);
my $t = `cmd
  --flag`;
my $n = q{outer {nested
  still nested} closed};
my $e = "escaped at end \
next";
$x =~ s{
    (\w+)   # a word
}{
    uc $1
}gex;
$x =~ s{a}  # comment between the parts
       {b}g;
if ($x =~ m{
        ^ \s* ( [#] \d+ )   # hash in a class
    }x) { print }
$x =~ / a
        b /x;
my $re = qr/multi
   line/i;
$y =~ tr/a-z
/A-Z/;
my $u = "a\\
b";
print 'done';
