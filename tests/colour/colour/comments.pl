# a whole-line comment with print and 'quotes'
my $n = $#array;   # after $#, a real comment
my $m = $#{$ref};
print "a\#b" \# a comment after the reference operator
print \\# two backslashes: comment
print 'a#b';  # hash in a string, then a comment
	  # indented comment with tab
$h{'#'} = 1; # key
s{#}{x}; # hash inside s{}
