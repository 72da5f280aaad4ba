# Devel::Perlscope::Native: functions and constants of perl's own XS libraries (Socket, Fcntl,
# POSIX, Cwd, B) without their .pm files, so that the debugger loads no Perl code a script may use.
# A library is booted the first time one of its names is asked for; whatever its boot put into the
# symbol table is taken out again (its package is kept aside, unnamed), so a script that loads the
# library later gets it as if nobody had. A library the script has loaded already is used as it
# stands.
package Devel::Perlscope::Native;

# strict vars and subs (not refs: this is symbol-table work) and all warnings, set as the
# pragmas set them
BEGIN { $^H |= 0x600; ${^WARNING_BITS} = "\x55" x 32 }

# library name => { subs => { name below its package ('AF_UNIX', 'HV::RITER') => code ref or
# undef }, stash => the library's package, taken out of the symbol table (undef when its subs
# were all taken at the boot) }
my %lib;

# The code ref of $name (a sub or constant of the library's package or one below it); undef when
# the library or the name cannot be had.
sub fn {
    my ($lib, $name) = @_;
    return defined &{"${lib}::$name"} ? \&{"${lib}::$name"} : undef if $INC{_path($lib) . '.pm'};
    my $booted = $lib{$lib} ||= _boot($lib);
    return $booted->{subs}{$name} if exists $booted->{subs}{$name} || !$booted->{stash};
    return $booted->{subs}{$name} = _lookup($booted->{stash}, $name);
}

# The sub $name ('name' or 'Package::name') of a package kept aside. Its globs are only ever
# referred to: a copy of a glob whose package has no name any more crashes perl when it is freed.
sub _lookup {
    my ($table, $name) = @_;
    my @path = split /::/, $name;
    my $leaf = pop @path;
    for my $part (@path) {
        return undef unless exists $table->{"${part}::"};
        my $entry = \$table->{"${part}::"};
        return undef unless ref $entry eq 'GLOB';
        $table = *{$$entry}{HASH} or return undef;
    }
    return undef unless exists $table->{$leaf};
    my $entry = \$table->{$leaf};
    return *{$$entry}{CODE} if ref $entry eq 'GLOB';
    return $$entry if ref $entry eq 'REF' && ref $$entry eq 'CODE';
    # A constant, as the boot stores one.
    return undef unless ref $entry eq 'REF' && ref $$entry eq 'SCALAR';
    my $value = $$$entry;
    return sub () { $value };
}

# The value of the constant $name, or undef.
sub value {
    my $f = fn(@_);
    return $f ? $f->() : undef;
}

# Runs $code, which blesses into $class (a class of a library that one of its XS functions
# insists on), and removes again the packages the blessing made; returns what $code returns.
sub in_class {
    my ($class, $code) = @_;
    my ($made, $stash) = (undef, '');
    for my $part (split /::/, $class) {
        $stash .= "${part}::";
        if (!package_exists($stash)) { $made = $stash; last }
    }
    my $result = $code->();
    delete_package($made) if defined $made;
    return $result;
}

# The classes B's XS functions bless their results into.
my @b_classes = map { "B::$_" } qw(OP UNOP BINOP LOGOP LISTOP PMOP SVOP PADOP PVOP LOOP COP METHOP
    UNOP_AUX CV AV HV GV IV NV PV PVIV PVNV PVMG REGEXP PVLV IO SPECIAL NULL PADLIST PADNAMELIST
    PADNAME FM INVLIST);

# Runs $code, which calls B's XS functions, with those classes made for the call and taken out
# again, so $code returns plain values (addresses), not B's objects; returns what $code returns,
# in list context.
sub in_b_classes {
    my ($code) = @_;
    my @r;
    my $run = sub { @r = $code->(); 1 };
    for my $class (@b_classes) {
        my $inner = $run;
        $run = sub { in_class($class, $inner) };
    }
    $run->();
    return @r;
}

# Compiles one of the debugger's own files ('Devel/Perlscope/Commands.pm') when it is first
# needed: with $^P off, and from where the debugger was loaded, whatever the script has done to
# @INC or its working directory since. The script's $! and $^E stay as they were: a hook (the die
# handler, the END block) may compile one.
sub load_own {
    my ($file) = @_;
    local ($!, $^E);
    local $^P = 0;
    local @INC = (_own_lib(), @INC);
    require $file;
}

my ($own_lib, @startup_inc);    # taken when the debugger starts: see _own_lib

sub _own_lib {
    return $own_lib if defined $own_lib;
    @startup_inc = grep { !ref } @INC;
    ($own_lib = $INC{'Devel/Perlscope/Native.pm'}) =~ s{/?Devel/Perlscope/Native\.pm\z}{};
    $own_lib = '.' unless length $own_lib;
    if ($own_lib !~ m{\A/} && (my $getcwd = fn('Cwd', 'getcwd'))) {
        $own_lib = $getcwd->() . "/$own_lib";
    }
    ($own_lib) = $own_lib =~ /\A(.*)\z/s;      # under taint mode: it is where perl found us
    return $own_lib;
}

my %dl;     # the dynamic loader's functions: load, find, install

# 'Time::HiRes' => 'Time/HiRes'
sub _path {
    my ($lib) = @_;
    (my $path = $lib) =~ s{::}{/}g;
    return $path;
}

sub _boot {
    my ($lib) = @_;
    return {} unless _dynaloader();
    my ($leaf) = $lib =~ /(\w+)\z/;
    my $file = 'auto/' . _path($lib) . "/$leaf.so";
    my $so;
    for my $dir (@INC, @startup_inc) {
        next if ref $dir;
        if (-f "$dir/$file") { $so = "$dir/$file"; last }
    }
    return {} unless defined $so;
    my $handle = $dl{load}->($so, 0) or return {};
    (my $boot_name = "boot_$lib") =~ s/::/__/g;
    my $symbol = $dl{find}->($handle, $boot_name) or return {};
    # A package the script has made already, say by naming one of the library's subs, keeps what
    # it has; Devel::Perlscope::Symbols takes out what the boot adds to it.
    my $before;
    if (package_exists("${lib}::")) {
        load_own('Devel/Perlscope/Symbols.pm');
        $before = Devel::Perlscope::Symbols::names("${lib}::");
    }
    my $boot = $dl{install}->(__PACKAGE__ . '::boot_xs', $symbol, $so);
    delete $Devel::Perlscope::Native::{boot_xs};
    # The packages the boot makes: the library's, and the outer ones of a nested name
    # ('Time::' of 'Time::HiRes') that did not exist yet.
    my $made = "${lib}::";
    while ($made =~ /\A(.+?::)[^:]/ && !package_exists($1)) { $made = $1 }
    my $ok = eval { $boot->($lib); 1 };
    if (!$before) {
        # The package is all the library's: it is taken out whole and looked into when asked.
        my $stash = $ok ? \%{"main::${lib}::"} : undef;
        delete_package($made);
        return { subs => {}, stash => $stash };
    }
    my %subs;
    Devel::Perlscope::Symbols::take("${lib}::", '', \%subs, $before) if $ok;
    Devel::Perlscope::Symbols::forget("${lib}::", $before);
    return { subs => \%subs };
}

# DynaLoader's own functions are in perl itself; its boot puts them into DynaLoader::, which a
# script that loads XS code fills itself later.
sub _dynaloader {
    return 1 if %dl;
    my %had;
    if (!defined &{'DynaLoader::dl_load_file'}) {
        return 0 unless defined &{'DynaLoader::boot_DynaLoader'};
        %had = map { $_ => 1 } keys %{'main::DynaLoader::'};
        &{'DynaLoader::boot_DynaLoader'}('DynaLoader');
    }
    @dl{qw(load find install)} =
        map { \&{"DynaLoader::$_"} } qw(dl_load_file dl_find_symbol dl_install_xsub);
    if (%had) {
        my $table = \%{'main::DynaLoader::'};
        # A sub that outlives its name is renamed __ANON__ of its package: that name goes too.
        for my $key (keys(%$table), '__ANON__') { delete $table->{$key} unless $had{$key} }
    }
    return 1;
}

# Whether the package $stash ('Name::' or 'Name::Inner::') exists.
sub package_exists {
    my ($stash) = @_;
    my ($outer, $inner) = $stash =~ /\A(.*::)?([^:]+::)\z/;
    return exists $main::{$inner} unless defined $outer;
    return package_exists($outer) && exists ${"main::$outer"}{$inner};
}

# Takes the package $stash out of the symbol table.
sub delete_package {
    my ($stash) = @_;
    my ($outer, $inner) = $stash =~ /\A(.*::)?([^:]+::)\z/;
    delete ${ defined $outer ? "main::$outer" : 'main::' }{$inner};
}

_own_lib();

1;
