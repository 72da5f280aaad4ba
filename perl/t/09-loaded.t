# What the debugger loads: no module a script may use (so every module the script loads can be
# stepped into), nothing left in the symbol table by the XS libraries it reaches, as compared with
# a debugger that does nothing.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/lib";
use File::Temp ();
use Test::More;
use FakeGui;

alarm 300;

# %INC and the packages the script's last line finds under a debugger that does nothing.
sub plain_run {
    my ($script) = @_;
    my $dir = File::Temp::tempdir(CLEANUP => 1);
    mkdir "$dir/Devel";
    open my $fh, '>', "$dir/Devel/NoOp.pm" or die;
    print $fh "package DB; sub DB { } 1;\n";
    close $fh;
    open $fh, '>', "$dir/s.pl" or die;
    print $fh $script;
    close $fh;
    open my $out, '-|', $^X, "-I$dir", '-d:NoOp', "$dir/s.pl" or die;
    my $text = do { local $/; <$out> };
    return $text;
}

# The script prints what is loaded and which of perl's XS packages exist, at its end.
my $report = 'print join(",", sort keys %INC), "|", join(",", grep { exists $main::{$_} } '
           . 'qw(B:: POSIX:: Socket:: Fcntl:: DynaLoader::)), "|", '
           . 'join(",", sort grep { defined &{"DynaLoader::$_"} } keys %DynaLoader::), "\n";';

my @scripts = (
    ['a script that loads nothing', ''],
    ['a script that loads POSIX and Socket', "use POSIX ();\nuse Socket ();\n"],
    ['a script that loads nothing, debugged over TCP', '', tcp => '127.0.0.1'],
);
for my $case (@scripts) {
    my ($name, $uses, %transport) = @$case;
    subtest "$name: the same modules and packages as under a debugger that does nothing" => sub {
        my $script = "${uses}my \%h = (a => 1);\nmy \$x = 1;\n$report\n";
        my $gui = FakeGui->start(script => $script, %transport);
        $gui->next_stop;
        # Each of these reaches one of perl's XS libraries.
        for my $cmd ('e \%h', 'x print "console\n"', 'c 3', 'e $x') {
            $gui->command($cmd);
            $gui->next_stop;
        }
        $gui->command('c');
        $gui->next_stop;
        $gui->command('q');
        $gui->wait_eof;
        my ($inc, @rest) = split /\|/, $gui->stdout, -1;
        my @ours = grep { m{\ADevel/Perlscope} } split /,/, $inc;
        ok scalar(grep { $_ eq 'Devel/Perlscope.pm' } @ours), 'the debugger was there';
        my ($plain, @plain_rest) = split /\|/, plain_run($script), -1;
        is join('|', join(',', grep { !m{\ADevel/Perlscope} } split /,/, $inc), @rest),
           join('|', join(',', grep { $_ ne 'Devel/NoOp.pm' } split /,/, $plain), @plain_rest),
           'besides our own files, what a debugger that does nothing has';
    };
}

subtest 'the debugger\'s later parts load after the script emptied @INC and changed directory' => sub {
    my $gui = FakeGui->start(relative_lib => 1, script => <<'PL');
@INC = ();
chdir '/';
my %h = (k => [1]);
print "ran\n";
PL
    $gui->next_stop;
    # Commands, evaluation with a hash (B), the console (POSIX), the call stack.
    for my $cmd ('c 4', 'e \%h', 'x print "out\n"', 'T') {
        $gui->command($cmd);
        $gui->next_stop;
    }
    my @calls = $gui->calls;
    is $calls[-1][0], 'ShowCallStack', 'the call stack came';
    $gui->command('e \%h');
    $gui->next_stop;
    is $gui->reply, qq({"k" => [1]}\n), 'values are shown';
    $gui->command('c');
    is_deeply $gui->next_stop, FakeGui::stop_at(-1), 'the script ran to its end';
    $gui->command('q');
    $gui->wait_eof;
    is $gui->stdout, "ran\n", 'its output';
    is $gui->stderr, '', 'the debugger stayed attached';
};

subtest 'every module the script loads can be stepped into' => sub {
    my $gui = FakeGui->start(script => <<'PL');
use JSON::PP ();
use Carp ();
use IO::Handle ();
use POSIX ();
use Cwd ();
use constant ONE => 1;
use Scalar::Util ();
my $json = JSON::PP->new;
print "done\n";
PL
    $gui->next_stop;
    $gui->command('e join ",", grep { !@{"main::_<$INC{$_}"} } sort keys %INC');
    $gui->next_stop;
    like $gui->reply, qr{\ADevel/Perlscope\.pm(?:,Devel/Perlscope/\w+\.pm)*\n\z}, 'all but our own have their lines';
    $gui->command('e join ",", grep { $INC{$_} } qw(JSON/PP.pm Carp.pm IO/Handle.pm POSIX.pm Cwd.pm constant.pm Exporter.pm)');
    $gui->next_stop;
    is $gui->reply, "JSON/PP.pm,Carp.pm,IO/Handle.pm,POSIX.pm,Cwd.pm,constant.pm,Exporter.pm\n",
        'among them the ones the debugger used to load itself';
    $gui->command('s');
    my $stop = $gui->next_stop;
    like $stop->[1]{value}, qr{JSON/PP\.pm\z}, 'a step into JSON::PP->new goes into JSON/PP.pm';
    $gui->command('q');
    $gui->wait_eof;
};

done_testing;
