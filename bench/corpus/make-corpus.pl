#!/usr/bin/perl
# Builds the benchmark corpus: real Perl code nobody here wrote, the .pm files of Perl's own
# library found through @INC, concatenated in a fixed order (the @INC order, then the file's path
# below its @INC directory) and cut to a fixed number of lines (default 100 000). A file's data
# after its __END__ or __DATA__ line is left out but for its POD, so that the concatenation stays
# code and POD to its end rather than turning into data at the first file's __END__; a file whose
# POD runs to its end gets a =cut line, so that the next file starts as code.
# Usage: make-corpus.pl OUTPUT [LINES]
use strict;
use warnings;
use Cwd qw(abs_path);
use File::Find ();

my $output = shift or die "usage: $0 OUTPUT [LINES]\n";
my $wanted = shift // 100_000;
die "LINES must be a positive number\n" unless $wanted =~ /^[1-9][0-9]*$/;

my (%seenDir, %seenFile, @files);
for my $dir (@INC) {
    next if ref $dir || $dir !~ m{^/} || !-d $dir;
    my $real = abs_path($dir);
    next if !defined $real || $seenDir{$real}++;
    my @here;
    File::Find::find({ no_chdir => 1, follow_fast => 1, follow_skip => 2, wanted => sub {
        return unless -f $_ && /\.pm\z/;
        my $file = abs_path($_);
        push @here, [substr($_, length $dir), $file] if defined $file && !$seenFile{$file}++;
    } }, $dir);
    push @files, map { $_->[1] } sort { $a->[0] cmp $b->[0] } @here;
}

open my $out, '>:raw', "$output.tmp" or die "$output.tmp: $!\n";
my ($lines, $used) = (0, 0);
FILE: for my $file (@files) {
    open my $in, '<:raw', $file or next;
    ++$used;
    my ($data, $pod) = (0, 0);
    while (my $line = <$in>) {
        if ($line =~ /^=[A-Za-z]/) {
            $pod = $line !~ /^=cut\b/;
        } elsif (!$pod && !$data && $line =~ /^__(?:END|DATA)__\b/) {
            $data = 1;
            next;
        } elsif ($data && !$pod) {
            next;
        }
        $line .= "\n" unless $line =~ /\n\z/;
        print {$out} $line;
        last FILE if ++$lines >= $wanted;
    }
    if ($pod) {
        print {$out} "=cut\n";
        last FILE if ++$lines >= $wanted;
    }
}
close $out or die "$output.tmp: $!\n";
warn "only $lines lines of Perl library code found through \@INC\n" if $lines < $wanted;
rename "$output.tmp", $output or die "$output: $!\n";
print "corpus $output: $lines lines from $used files\n";
