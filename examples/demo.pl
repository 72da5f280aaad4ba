#!/usr/bin/perl
# A small inventory report: reads a stock list, prices it, and prints a summary.
# Made for trying Perlscope: set a breakpoint in price_item, step into and over the subs,
# watch %totals or $item->{qty}, and hover over variables to see their values.
use strict;
use warnings;

my @stock = (
    { name => 'widget',   qty => 12, unit => 2.50, tags => [qw(metal small)] },
    { name => 'gadget',   qty => 3,  unit => 19.99, tags => [qw(plastic)] },
    { name => 'gizmo',    qty => 0,  unit => 7.25, tags => [] },
    { name => 'doohickey', qty => 41, unit => 0.35, tags => [qw(small bulk)] },
);

my %discount = (bulk => 0.10, metal => 0.05);

sub discount_for {
    my ($item) = @_;
    my $best = 0;
    for my $tag (@{ $item->{tags} }) {
        my $d = $discount{$tag} // 0;
        $best = $d if $d > $best;
    }
    return $best;
}

sub price_item {
    my ($item) = @_;
    my $gross = $item->{qty} * $item->{unit};
    my $rate  = discount_for($item);
    my $net   = $gross * (1 - $rate);
    return sprintf('%.2f', $net);
}

sub report {
    my (@items) = @_;
    my %totals = (count => 0, value => 0);
    for my $item (@items) {
        next unless $item->{qty};
        my $price = price_item($item);
        printf "%-10s %4d x %6.2f = %8s\n", $item->{name}, $item->{qty}, $item->{unit}, $price;
        $totals{count} += $item->{qty};
        $totals{value} += $price;
    }
    return \%totals;
}

my $totals = report(@stock);
printf "%d items worth %.2f in stock\n", $totals->{count}, $totals->{value};
my @empty = map { $_->{name} } grep { !$_->{qty} } @stock;
print "Out of stock: @empty\n" if @empty;
