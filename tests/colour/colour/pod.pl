#!/usr/bin/perl
=head1 NAME

demo - print 'x' # not code

=cut
print "after";
=1 is not pod
=over 4

=item one

=CUT trailing text
my $x = 1;
=cuts
=cut
print 'pod again?';
=Cut
=
=cut here ends the block that =Cut opened
print "inside";
=cUt outside pod starts a block
$y = 2;
