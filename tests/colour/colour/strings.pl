my $a = 'single';
my $b = "double $a\n";
my $c = `ls -l`;
my $d = 'It\'s';
my $e = 'a\\';
my $f = "say \"hi\"" . 'x';
my $g = 'closed on
the next line';
my $h = "next line starts afresh";
print \'a reference to a string';
my $i = q(single) . qq{double} . qx/ls/ . qw(a b c);
my $j = q {spaced};
my $k = qq<angle \> bracket>;
my @l = qw/one two/;
my $m = "mixed 'inner' quotes";
my $n = '';
my $o = "" . ``;
print <<"EOT";
here-doc body is a plain line with 'quotes'
EOT
