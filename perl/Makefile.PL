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
    # The XS libraries the debugger reaches without their modules (Devel::Perlscope::Native).
    PREREQ_PM        => {
        'B'            => 0,
        'Fcntl'        => 0,
        'POSIX'        => 0,
        'Socket'       => 0,
    },
    TEST_REQUIRES    => {
        'Cwd'              => 0,
        'File::Temp'       => 0,
        'IO::Handle'       => 0,
        'IO::Socket::UNIX' => 0,
        'JSON::PP'         => 0,
        'Pod::Checker'     => 0,
        'Test::More'       => '0.96',
        'Time::HiRes'      => 0,
    },
    test             => { TESTS => 't/*.t' },
    dist             => { COMPRESS => 'gzip -9n', SUFFIX => '.gz' },
    clean            => { FILES => 'Devel-Perlscope-*' },
);
