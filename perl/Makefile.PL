# Builds, tests and installs the debugger module Devel::Perlscope on its own, as a Perl
# distribution: perl Makefile.PL && make && make test && make install. Uses core modules only;
# the tests play the window with a stand-in (t/lib), so no Qt and no display are needed.
use strict;
use warnings;
use ExtUtils::MakeMaker;

WriteMakefile(
    NAME             => 'Devel::Perlscope',
    VERSION_FROM     => 'lib/Devel/Perlscope.pm',
    ABSTRACT_FROM    => 'lib/Devel/Perlscope.pod',
    AUTHOR           => 'The Perlscope developers',
    MIN_PERL_VERSION => '5.014',
    PREREQ_PM        => {
        'Cwd'          => 0,
        'Fcntl'        => 0,
        'IO::Handle'   => 0,
        'JSON::PP'     => 0,
        'POSIX'        => 0,
        'Scalar::Util' => 0,
        'Socket'       => 0,
    },
    TEST_REQUIRES    => {
        'File::Temp'       => 0,
        'IO::Socket::UNIX' => 0,
        'Pod::Checker'     => 0,
        'Test::More'       => '0.96',
        'Time::HiRes'      => 0,
    },
    test             => { TESTS => 't/*.t' },
    dist             => { COMPRESS => 'gzip -9n', SUFFIX => '.gz' },
    clean            => { FILES => 'Devel-Perlscope-*' },
);
