# Stepping stops where perl's own debugger (perl5db.pl) stops: the same small programs, and a real
# one (pod2text on a small POD), are stepped with s and with n through both, and the sequences of
# (file, line) stops are compared. Where perl5db.pl is wrong, the case says so and checks ours.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/lib";
use File::Temp ();
use POSIX ();
use Test::More;
use FakeGui;

alarm 600;

my $max_stops = 400;    # a step sequence is compared up to here

# The stops of perl -d on $script (a file named $name, beside %files, run in $dir) when every
# command is $cmd: perl5db.pl reads its commands from STDIN when there is no terminal, so it runs
# in a session of its own; its positions come on STDERR. Returns "file:line" texts, 'end' last.
sub stock_stops {
    my (%o) = @_;
    my $dir = File::Temp::tempdir(CLEANUP => 1);
    for my $f ($o{name}, keys %{ $o{files} || {} }) {
        open my $fh, '>', "$dir/$f" or die "$f: $!";
        print $fh $f eq $o{name} ? $o{script} : $o{files}{$f};
        close $fh;
    }
    open my $cmds, '>', "$dir/commands" or die;
    print $cmds "$o{cmd}\n" x $max_stops, "q\n";
    close $cmds;
    my $pid = fork // die "fork: $!";
    if (!$pid) {
        POSIX::setsid();
        chdir $dir or POSIX::_exit(120);
        open STDIN, '<', "$dir/commands";
        open STDOUT, '>', "$dir/stdout";
        open STDERR, '>', "$dir/stderr";
        $ENV{PERLDB_OPTS} = 'ReadLine=0';
        $ENV{HOME} = $dir;                  # no .perldb of the user's
        delete @ENV{qw(PERL5DB PERL5OPT)};
        exec $^X, '-d', $o{name}, @{ $o{args} || [] } or POSIX::_exit(121);
    }
    waitpid $pid, 0;
    open my $err, '<', "$dir/stderr" or die;
    my $text = do { local $/; <$err> };
    $text =~ s/\e\[[0-9;]*m//g;
    # Each prompt ends what one command printed; of a statement over several lines, the lines
    # after its first are printed with positions too.
    my @stops;
    for my $printed (split /^\s*DB<\d+> /m, $text) {
        if ($printed =~ /\ADebugged program terminated/) { push @stops, 'end'; last }
        (my $line = $printed) =~ s/\A(\S*?)CODE\(0x[0-9a-f]+\)/$1/;    # an anonymous sub
        push @stops, "$1:$2" if $line =~ /^[^(\s]*\((.+?):(\d+)\):(?:\t|$)/m;
    }
    return normal(@stops);
}

# The same through Devel::Perlscope and the fake window.
sub our_stops {
    my (%o) = @_;
    my $gui = FakeGui->start(script => $o{script}, name => $o{name}, files => $o{files},
                             args => $o{args});
    my $stop = $gui->next_stop;
    my $file = $o{name};
    my @stops;
    while (1) {
        $file = $_->{value} for grep { ($_->{member} // '') eq 'ScriptName' } @$stop;
        my $line = $stop->[-2]{value};
        push @stops, $line == -1 ? 'end' : "$file:$line";
        last if $line == -1 || @stops > $max_stops;
        $gui->command($o{cmd});
        $stop = $gui->next_stop;
    }
    $gui->command('q');
    $gui->wait_eof;
    return normal(@stops);
}

# String evals are numbered by how many the process compiled before: the numbers differ.
sub normal {
    my @stops = @_;
    s/\(eval \d+\)/(eval)/g for @stops;
    return [@stops[0 .. ($#stops < $max_stops - 1 ? $#stops : $max_stops - 1)]];
}

my %programs = (
    'List::Util with blocks' => <<'PL',
use List::Util qw(first reduce sum);
my @n = (3, 1, 2);
my $f = first { $_ > 1 } @n;
my $r = reduce { $a + $b } @n;
my $s = sum(@n);
print "$f $r $s\n";
PL
    'Text::Wrap' => <<'PL',
use Text::Wrap qw(wrap);
$Text::Wrap::columns = 20;
my $t = wrap('', '  ', 'a few words to wrap over more than one line of text');
print "$t\n";
PL
    'closures and recursion' => <<'PL',
sub counter {
    my $n = shift;
    return sub { return $n++ };
}
sub fact {
    my $k = shift;
    return $k <= 1 ? 1 : $k * fact($k - 1);
}
my $c = counter(5);
$c->();
my $v = $c->();
my $f = fact(3);
print "$v $f\n";
PL
    'string eval, map and grep blocks' => <<'PL',
my @a = map { $_ * 2 } grep { $_ % 2 } 1 .. 4;
my $e = eval "my \$x = 3;\n\$x + 1";
my $g = eval { scalar(@a) + $e };
print "@a $e $g\n";
PL
    'a tied hash' => <<'PL',
package Upper;
sub TIEHASH { my $c = shift; return bless {}, $c }
sub STORE { my ($s, $k, $v) = @_; $s->{$k} = uc $v }
sub FETCH { my ($s, $k) = @_; return $s->{$k} }
package main;
tie my %h, 'Upper';
$h{a} = 'x';
my $v = $h{a};
print "$v\n";
PL
    'a sort block' => <<'PL',
my @s = sort { lc($a) cmp lc($b) } qw(b A c);
print "@s\n";
PL
);

my $by_number = <<'PL';
sub by_number {
    return $a <=> $b;
}
my @s = sort by_number 3, 1, 2;
print "@s\n";
PL
my $eval_die = <<'PL';
sub risky {
    die "no\n";
}
my $r = eval { risky(); 1 };
print "after\n";
my $x = 2;
PL
$programs{'a sort with a named comparator'} = [$by_number, 's'];

for my $name (sort keys %programs) {
    my ($script, @cmds) = ref $programs{$name} ? @{ $programs{$name} } : ($programs{$name}, 's', 'n');
    for my $cmd (@cmds) {
        my %o = (script => $script, name => 'prog.pl', cmd => $cmd);
        my $stock = stock_stops(%o);
        is_deeply our_stops(%o), $stock, "$name, $cmd: " . scalar(@$stock) . ' stops as perl -d';
    }
}

# Where perl -d is wrong: [name, script, command, our stops, what perl -d does instead].
my @stock_wrong = (
    ['n over a sort with a named comparator', $by_number, 'n', [4, 5],
        'perl -d stops inside the comparator, which n should step over'],
    ['n over a die inside eval {}', $eval_die, 'n', [4, 4, 5, 6],
        'perl -d runs to the end once the die has unwound to the eval'],
);
for my $case (@stock_wrong) {
    my ($name, $script, $cmd, $lines, $why) = @$case;
    my %o = (script => $script, name => 'prog.pl', cmd => $cmd);
    my $stock = stock_stops(%o);
    is_deeply our_stops(%o), [(map { "prog.pl:$_" } @$lines), 'end'], "$name: ours stop as they should";
    note "$why: perl -d stops at @$stock";
}

subtest 'a real program: pod2text on a small POD' => sub {
    my ($pod2text) = grep { -f } map { "$_/pod2text" } split(/:/, $ENV{PATH} // ''), '/usr/bin';
    plan skip_all => 'pod2text is not installed' unless $pod2text;
    my $script = do { open my $fh, '<', $pod2text or die; local $/; <$fh> };
    my %files = ('small.pod' => "=head1 NAME\n\nsmall - a B<small> page\n\n=over\n\n=item one\n\nText.\n\n=back\n\n=cut\n");
    for my $cmd ('s', 'n') {
        my %o = (script => $script, name => 'pod2text', files => \%files, args => ['small.pod'], cmd => $cmd);
        my $stock = stock_stops(%o);
        ok @$stock > ($cmd eq 's' ? 100 : 5), "$cmd: perl -d made its stops";
        is_deeply our_stops(%o), $stock, "$cmd: the same " . scalar(@$stock) . ' stops';
    }
};

done_testing;
