# Devel::Perlscope::Symbols: what an XS library's boot added to a package that existed before it
# (a script that names one of the library's subs makes its package): the package's names before,
# the added subs taken, and the package put back as it was. Devel::Perlscope::Native uses it.
package Devel::Perlscope::Symbols;

# strict vars and subs (not refs: this is symbol-table work) and all warnings, set as the
# pragmas set them
BEGIN { $^H |= 0x600; ${^WARNING_BITS} = "\x55" x 32 }

# What the package $stash ('Name::') holds now: { key => 1 for a sub, 0 for anything else,
# a nested hash for a package below }; undef when there is no such package.
sub names {
    my ($stash) = @_;
    return undef unless Devel::Perlscope::Native::package_exists($stash);
    my %names;
    for my $key (keys %{"main::$stash"}) {
        $names{$key} = $key =~ /::\z/ ? names("$stash$key") : defined &{"$stash$key"} ? 1 : 0;
    }
    return \%names;
}

# Takes the subs the boot added below $stash into %$subs, named relative to the library.
sub take {
    my ($stash, $prefix, $subs, $before) = @_;
    for my $key (keys %{"main::$stash"}) {
        my $was = $before ? $before->{$key} : undef;
        if ($key =~ /::\z/) {
            take("$stash$key", "$prefix$key", $subs, $was);
        } elsif (!$was && defined &{"$stash$key"}) {
            $subs->{"$prefix$key"} = \&{"$stash$key"};
        }
    }
}

# Puts the package $stash back as it was before the boot: new entries go; an entry that was
# there keeps its other slots but loses a sub it did not have.
sub forget {
    my ($stash, $before) = @_;
    return Devel::Perlscope::Native::delete_package($stash) unless $before;
    my $table = \%{"main::$stash"};
    for my $key (keys %$table) {
        my $was = $before->{$key};
        if ($key =~ /::\z/) {
            forget("$stash$key", $was);
        } elsif (!defined $was) {
            delete $table->{$key};
        } elsif (!$was && defined &{"$stash$key"}) {
            my $name = "$stash$key";
            my @slots = grep { defined } map { *{$name}{$_} } qw(SCALAR ARRAY HASH IO FORMAT);
            undef *{$name};
            *{$name} = $_ for @slots;
        }
    }
    # A sub that outlives its name is renamed __ANON__ of its package.
    delete $table->{__ANON__} unless exists $before->{__ANON__};
}

1;
