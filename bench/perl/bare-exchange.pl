# The floor under a step's round trip on this machine: one JSON request and its answer between
# two processes over a Unix socket (JSON::PP on both sides), each exchange after a pause of 5 ms
# as between a user's steps, so both sides start it asleep as in a real session.
use strict;
use warnings;
use Getopt::Long;
use IO::Handle ();
use JSON::PP ();
use Socket ();
use Time::HiRes ();

my $rounds = 2000;
GetOptions('rounds=i' => \$rounds) or die "usage: $0 [--rounds N]\n";

my $json = JSON::PP->new->utf8->canonical;
socketpair(my $mine, my $theirs, Socket::AF_UNIX(), Socket::SOCK_STREAM(), 0) or die "socketpair: $!";
$_->autoflush(1) for $mine, $theirs;
my $pid = fork // die "fork: $!";
if (!$pid) {
    close $mine;
    while (defined(my $line = <$theirs>)) {
        my $req = $json->decode($line);
        print {$theirs} $json->encode({ id => $req->{id}, result => 's' }), "\n";
    }
    exit 0;
}
close $theirs;
my @ms;
for my $id (1 .. $rounds) {
    Time::HiRes::sleep(0.005);
    my $t0 = Time::HiRes::time();
    print {$mine} $json->encode({ id => $id, op => 'get', member => 'Command' }), "\n";
    my $answer = $json->decode(scalar <$mine>);
    push @ms, 1000 * (Time::HiRes::time() - $t0);
    die "wrong answer\n" unless $answer->{id} == $id;
}
close $mine;
waitpid $pid, 0;
@ms = sort { $a <=> $b } @ms;
printf "bare JSON exchange over %d rounds: median %.3f ms, p99 %.3f ms\n",
    $rounds, $ms[$#ms / 2], $ms[int(0.99 * $#ms)];
