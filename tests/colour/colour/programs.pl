#!/usr/bin/perl

    eval 'exec /usr/bin/perl -S $0 ${1+"$@"}'
	if 0; # ^ Run only under a shell
my $length = length $line;
my @sort = sort @keys;
print $#sort, %print, $print;
my %h = (s => 1, y => 2, q => 3);
my $size = -s $file;
$obj->s(1); Foo::y(2); sub m { }
my $minutes = time / 60;
my $half = shift // 2;
my @chars = split //, $word;
local $" = ', ';
print "$x\n";
local *print = *{"x"}; my $code = *s{CODE}; my $twice = 2*length $x;
$iter->next; $fh->print("x"); Foo->import; $AutoLoader::AUTOLOAD = 1; CORE::print 1;
print ${print}, @{sort}, @{ sort @x };
*LIST_SEPARATOR = *"	; my $after = "a string";
