# A CPU-bound workload for measuring what running under Devel::Perlscope costs: sub calls,
# loops, hash updates and string work. Argument: the number of rounds (default 1500000).
use strict;
use warnings;

my $rounds = shift || 1_500_000;

sub add { return $_[0] + $_[1] }

sub word {
    my ($i) = @_;
    my $w = '';
    for my $k (0 .. 5) {
        $w .= chr(97 + int($i / 26 ** $k) % 26);
    }
    return $w;
}

sub score {
    my ($w, $table) = @_;
    my $s = 0;
    $s = add($s, ord) for split //, $w;
    return $s + ($table->{$w} || 0);
}

# Never called: the benchmark sets its breakpoints here.
sub never_called {
    my $x = shift;      # breakpoint 1
    return $x + 1;      # breakpoint 2
}

my %count;
my ($sum, $text) = (0, '');
for my $i (1 .. $rounds) {
    my $w = word($i % 20000);
    $count{$w}++;
    $sum = add($sum, score($w, \%count) % 97);
    $text .= uc substr($w, 0, 2);
    $text = '' if length $text > 4096;
}
printf "%d %d %d\n", $sum, scalar(keys %count), length $text;
