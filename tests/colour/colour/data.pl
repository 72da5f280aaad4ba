print "code";
my $s = "__END__ in a string";
__DATA__
data line with 'quotes' and print
=head1 POD in the data

pod text
=cut
data again # not a comment either
__END__
