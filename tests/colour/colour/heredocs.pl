print <<"EOT";
body and no keywords, # not a comment, 'not' a string
EOT
print <<'RAW', <<EOT;
raw $x sort print
RAW
second body after the first
EOT
my $cmd = <<`SH` . "tail";
ls -l
SH
print <<~EOT;
    indented body
    EOT
print << "SPACED";
=head1 not pod inside a body

SPACED
warn <<EOT if $x;
EOT not the end: more than the name
 EOT
EOT
print STDERR <<EOF; print $fh <<EOF2;
one
EOF
two
EOF2
my $shift = 1 << 2;
my $bits = $x<<2;
my $mask = (1)<<BITS;
foo(<<A, q{open
body of A
A
still the q string};
print "done";
