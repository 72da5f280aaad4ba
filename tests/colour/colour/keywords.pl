use strict;
print "x" if($y);
printf("%d", 1);
my $if_x = 1;
print 'if';
sub name { return 1 }
else_branch(); myself(); $my; @print; %if;
# print in a comment
print;print
sort { $a <=> $b } split ' ', $s;
IF Print PRINT
print_me printer 2print
