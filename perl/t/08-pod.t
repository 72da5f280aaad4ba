# The module's documentation: POD without errors or warnings, and the facts it states that the
# code fixes (the environment variables read, the registration file, the limits of value texts
# and source) the same as in the code, so the page cannot drift from what the module does.
use strict;
use warnings;
use FindBin;
use File::Find ();
use Pod::Checker ();
use Test::More;

my $lib = "$FindBin::Bin/../lib";
my $pod_file = "$lib/Devel/Perlscope.pod";

sub slurp {
    my ($path) = @_;
    open my $fh, '<', $path or die "$path: $!";
    local $/;
    return scalar <$fh>;
}

my @modules;
File::Find::find({ no_chdir => 1, wanted => sub { push @modules, $_ if /\.pm\z/ } }, $lib);
my $code = join '', map { slurp($_) } sort @modules;
my $pod = slurp($pod_file);

sub section {
    my ($name) = @_;
    return $pod =~ /^=head1 \Q$name\E\n(.*?)(?=^=head1 |^=cut)/ms ? $1 : '';
}

subtest 'podchecker finds nothing to say' => sub {
    for my $file ($pod_file, grep { slurp($_) =~ /^=[a-z]/m } @modules) {
        my $checker = Pod::Checker->new(-warnings => 2);
        open my $out, '>', \my $log or die;
        $checker->parse_from_file($file, $out);
        is $checker->num_errors, 0, "$file: no errors" or diag $log;
        is $checker->num_warnings, 0, "$file: no warnings" or diag $log;
    }
};

subtest 'ENVIRONMENT names exactly the variables the module uses' => sub {
    my %read = map { $_ => 1 } $code =~ /\$ENV\{(\w+)\}/g;
    my %documented = map { $_ => 1 } section('ENVIRONMENT') =~ /^=item B<(\w+)>$/mg;
    ok %read, 'the module uses environment variables';
    is_deeply [sort keys %documented], [sort keys %read], 'the same names';
};

subtest 'FILES names the registration file the module reads' => sub {
    my ($registration) = $code =~ /REGISTRATION\s*=>\s*'([^']+)'/;
    ok defined $registration, 'the module names its registration file';
    like section('FILES'), qr/^=item F<\$XDG_DATA_HOME\/\Q$registration\E>$/m, 'documented';
    my ($protocol) = $code =~ /PROTOCOL\s*=>\s*(\d+)/;
    like section('FILES'), qr/C<protocol=\Q$protocol\E>/, 'with the protocol version it accepts';
};

subtest 'LIMITS gives the limits of the code' => sub {
    my $limits = section('LIMITS');
    for my $case (
        ['bytes of a value text', 'MAX_BYTES',        '%d bytes'],
        ['elements shown',        'MAX_ITEMS',        '%d elements'],
        ['levels of nesting',     'MAX_DEPTH',        '%d levels'],
        ['lines of source sent',  'MAX_SOURCE_LINES', '%d lines'],
    ) {
        my ($name, $constant, $format) = @$case;
        my ($value) = $code =~ /\b\Q$constant\E\s*=>\s*(\d+)/;
        ok defined $value, "$name: $constant is in the code" or next;
        my $text = sprintf $format, $value;
        like $limits, qr/\b\Q$text\E\b/, "$name: '$text'";
    }
};

done_testing;
