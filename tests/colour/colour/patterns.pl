my @f = split /,/, $line;
if ($x =~ /a.b/i) { print }
my $half = $total / 2;
my $q = $a/$b/$c;
$s =~ m!x!i;
$s =~ s{a}{b}g;
$s =~ tr/a-z/A-Z/;
$s =~ y/abc/xyz/d;
$s =~ s/\/path/new/gx;
$s =~ s/closed on/
the next line/;
return /foo/ ? 1 : 0;
my $r = /bare/;
$n = 10 / 3 / 2;
@x = grep { /y/ } @list;
$s =~ m#hash#;
$s =~ s#a#b#;
$s =~ tr{a}{b};
$z = $y / 2; # division then comment
and /x/;
