print 1;
__END__
anything, even print "x"
=pod

documented
=cut
more data
