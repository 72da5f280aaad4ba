# Looking at a stopped script: watches, evaluation, the console, the call stack and source.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/lib";
use Test::More;
use FakeGui;

alarm 300;

my $clear = FakeGui::clear_cmd();
my $poll = FakeGui::poll();

my $script = <<'PL';
use strict;
our $global = 'g';
my @list = (1, 'two', undef);
sub work {
    my ($n, %opt) = @_;
    my $text = "caf\x{e9} \x{263a}\ttab";
    my $deep = { list => [1, [2, [3, [4, [5]]]]], code => \&work };
    $deep->{self} = $deep;
    my $long = 'x' x 5000;
    $_ = 'topic';
    return $n * 2;
}
eval { die "earlier\n" };
print work(21, add => 1), "\n";
print "[$_][$@]\n";
PL

# Starts the script and runs to line 11 (inside work, its lexicals set).
sub at_line_11 {
    my $gui = FakeGui->start(script => $script);
    $gui->next_stop;
    $gui->command('c 11');
    $gui->next_stop;
    return $gui;
}

subtest 'watches: four fields in, four fields out' => sub {
    my $gui = at_line_11();
    $gui->set_watches(join "\x1e",
        '$n * 2',
        join("\t", '$n', '%opt', '@_', '$text'),
        join("\t", '$nosuch', '@list', 'die "oops\n"'),
        '');
    $gui->command('watches');
    is_deeply $gui->next_stop, [$clear, { op => 'get', member => 'Watches' },
        FakeGui::put_msg('Watches', join("\x1e",
            '42',
            join("\t", '21', '{"add" => 1}', '[21, "add", 1]', "caf\xc3\xa9 \xe2\x98\xba\\ttab"),
            join("\t", 'not in scope', '[1, "two", undef]', 'oops'),
            '')),
        $poll], 'evaluated in the sub\'s scope under its pragmas; errors shown as text';
    $gui->set_watches("\x1e\x1e\x1e");
    $gui->command('watches');
    is $gui->next_stop->[2]{value}, "\x1e\x1e\x1e", 'empty fields stay empty';
    $gui->command('q');
    $gui->wait_eof;
};

subtest 'every stop evaluates the watches for the window' => sub {
    my $gui = FakeGui->start(script => $script, keep_watches => 1);
    $gui->next_stop;
    $gui->set_watches(join "\x1e", '', '$n', '', '');
    $gui->command('c 11');
    is_deeply $gui->next_stop, [$clear, FakeGui::at_line(11), { op => 'get', member => 'Watches' },
        FakeGui::put_msg('Watches', join("\x1e", '', '21', '', '')), $poll],
        'line, then the exchange, then the poll';
    $gui->command('q');
    $gui->wait_eof;
};

subtest 'evaluation' => sub {
    my $gui = at_line_11();
    my @cases = (
        ['$n', '21'],
        ['undef', 'undef'],
        ['""', ''],
        ['$text', "caf\xc3\xa9 \xe2\x98\xba\\ttab"],
        ['"a\nb\x{1e}c\x7f"', 'a\nb\x{1e}c\x{7f}'],
        ['$deep', '{"code" => CODE(0x' . '*' . '), "list" => [1, [2, [3, ARRAY(0x' . '*'
            . ')]]], "self" => HASH(0x' . '*' . ') <seen>}'],
        ['\@list', '[1, "two", undef]'],
        ['bless { a => \'$x\' }, "Foo"', 'Foo={"a" => "\$x"}'],
        ['[1..150]', '[' . join(', ', 1 .. 100) . ', ...(50 more)]'],
        ['$_', 'topic'],
        ['$@', 'earlier\n'],
        ['$global', 'g'],
        ['my $z = 5; $z + $n', '26'],
        ['nosuch()', 'Undefined subroutine &main::nosuch called'],
        # Nothing evaluated ends the script; the CORE:: forms pass by any override.
        ['exit 3', 'exit is not run from an evaluation'],
        ['CORE::exit 3', 'exit is not run from an evaluation'],
        ['CORE::exit', 'exit is not run from an evaluation'],
        ['&CORE::exit(3)', 'exit is not run from an evaluation'],
        ['POSIX::_exit(3)', 'exit is not run from an evaluation'],
        ['exec "true"', 'exec is not run from an evaluation'],
        ['CORE::exec "true"', 'exec is not run from an evaluation'],
        ['eval "exit 4"; $@', 'exit is not run from an evaluation\n'],
        ['$n =~ s/1/exit 5/er', 'exit is not run from an evaluation'],
        ['die { code => 7 }', '{"code" => 7}'],
        # Typed text arrives as the bytes the user typed (UTF-8 here), whatever the wire's coding.
        ["length q(caf\xc3\xa9)", '5'],
        ["q(caf\xc3\xa9)", "caf\xc3\xa9"],
    );
    for my $case (@cases) {
        my ($expr, $want) = @$case;
        $gui->command("e $expr");
        is_deeply $gui->next_stop, [$clear, { op => 'put', member => 'Reply',
            value => $gui->reply }, $poll], "e $expr: one reply";
        my $got = $gui->reply;
        if ($want =~ /\*/) {
            my $re = join '[0-9a-f]+', map { quotemeta } split /\*/, $want, -1;
            like $got, qr/\A$re\n\z/, "e $expr";
        } else {
            is $got, "$want\n", "e $expr";
        }
    }
    $gui->command('e $long');
    $gui->next_stop;
    is length($gui->reply), 4096 + 1, 'long values are cut at 4096 bytes';
    like $gui->reply, qr/\Ax+\.\.\.\n\z/, 'and say so';
    $gui->command('c');
    $gui->next_stop;
    $gui->command('q');
    $gui->wait_eof;
    is $gui->stdout, "42\n[topic][earlier\n]\n", 'evaluations left $_ and $@ of the script alone';
};

subtest 'the lists show what the Evaluate dialog shows, stop after stop' => sub {
    # The lists read special variables, names with a package and plain lexicals without
    # compiling them in the script's scope each time (several of a list at once); the Evaluate
    # dialog's field always does.
    my $gui = FakeGui->start(script => <<'PL');
use strict;
package Counter; our $n = 3; our %h = (k => 1);
package main;
my @list = (1, 2);
my %opt = (a => 1);
my $outer = 'o';
sub work {
    my ($x, @rest) = @_;
    shift;
    local ($,, $\) = ('-', '!');
    "key$x=value" =~ /(\w+)=(\w+)/;
    $_ = "topic$x"; $! = 2; eval { die "inner$x\n" };
    my $late = $x; my @rest = (@rest, $late); my $y = $x + $late;
    my $f = sub { $outer . $x };
    return work($x - 1, @rest) if $x > 1;
    return $f->();
}
my $r = work(2, 'a', 'b');
print "$r\n";
PL
    my @exprs = ('$_', '@_', '$0', '$1', '$2', '$&', '$.', '$/', '$\\', '$,', '$!', '$@', '$$',
        '$|', '$^W', '${^GLOBAL_PHASE}', '$Counter::n', '%Counter::h', '@main::ARGV', ' $x ',
        '@rest', '@list', '%opt', '$outer', '$late', '$y', '$nosuch', '$f', '@x', '%rest');
    $gui->next_stop;
    # In the sub (on a line whose statements see two different @rest, and after it), again one
    # call deeper,
    # then in the main program.
    for my $at (['c 13', 'on a line of three declarations'], ['c 15', 'in work'],
                ['c 13', 'one call deeper, on that line'], ['c 15', 'one call deeper'],
                ['c 19', 'in the main program']) {
        $gui->command($at->[0]);
        $gui->next_stop;
        my (@list, @dialog);
        for my $e (@exprs) {
            $gui->set_watches("$e\x1e$e\x1e\x1e");
            $gui->command('watches');
            my ($dialog, $list) = split /\x1e/, $gui->next_stop->[2]{value}, -1;
            push @dialog, $dialog;
            push @list, $list;
        }
        is_deeply \@list, \@dialog, "$at->[1]: @exprs";
        # All of them in one list, where those without a lexical are read together.
        $gui->set_watches("\x1e" . join("\t", @exprs) . "\x1e\x1e");
        $gui->command('watches');
        my (undef, $one_list) = split /\x1e/, $gui->next_stop->[2]{value}, -1;
        is_deeply [split /\t/, $one_list, -1], \@dialog, "$at->[1]: in one list";
        # Those without a lexical alone (and an empty row), where the list's line is made at once.
        $gui->set_watches("\x1e\x1e" . join("\t", @exprs[0 .. 6], '', @exprs[7 .. 16]) . "\x1e");
        $gui->command('watches');
        my (undef, undef, $unscoped) = split /\x1e/, $gui->next_stop->[2]{value}, -1;
        is_deeply [split /\t/, $unscoped, -1], [@dialog[0 .. 6], '', @dialog[7 .. 16]],
            "$at->[1]: the special variables and names with a package in one list";
    }
    $gui->command('q');
    $gui->wait_eof;
};

subtest 'tied containers are shown without running their ties' => sub {
    my $gui = FakeGui->start(script => <<'PL');
package Counter;
sub TIEHASH { bless {}, shift } sub TIEARRAY { bless {}, shift }
sub FETCH { $main::fetched++; 1 } sub FETCHSIZE { $main::fetched++; 3 }
sub FIRSTKEY { $main::fetched++; 'k' } sub NEXTKEY { $main::fetched++; undef }
package main;
our $fetched = 0;
tie my %h, 'Counter';
tie my @a, 'Counter';
my $deep = { h => \%h };
print "fetched=$fetched\n";
PL
    $gui->next_stop;
    $gui->command('c 10');
    $gui->next_stop;
    $gui->set_watches("\x1e\x1e%h\t\@a\t\$deep\x1e");
    $gui->command('watches');
    is $gui->next_stop->[2]{value},
        "\x1e\x1e{...tied to Counter}\t[...tied to Counter]\t{\"h\" => {...tied to Counter}}\x1e",
        'the tie class instead of the contents';
    $gui->command('c');
    $gui->next_stop;
    $gui->command('q');
    $gui->wait_eof;
    is $gui->stdout, "fetched=0\n", 'no FETCH, FETCHSIZE or key walk ran';
};

subtest 'big containers are shown without listing them, and stay as they were' => sub {
    my $gui = FakeGui->start(script => <<'PL');
my @a = (1 .. 20000);
my %h = map { $_ => 1 } 1 .. 20000;
my $n = 0;
while (my ($k) = each %h) { $n++ }
print "n=$n\n";
PL
    $gui->next_stop;
    $gui->command('c 3');
    $gui->next_stop;
    $gui->set_watches("\x1e\x1e\@a\t%h\x1e");
    $gui->command('watches');
    my ($a_text, $h_text) = split /\t/, (split /\x1e/, $gui->next_stop->[2]{value}, -1)[2];
    is $a_text, '[' . join(', ', 1 .. 100) . ', ...(19900 more)]', 'the first elements of @a';
    my @keys = $h_text =~ /"([0-9]+)" => 1/g;
    is scalar @keys, 100, 'a hundred keys of %h';
    like $h_text, qr/, \.\.\.\(19900 more\)\}\z/, 'and how many more';
    $gui->command('c');
    $gui->next_stop;
    $gui->command('q');
    $gui->wait_eof;
    is $gui->stdout, "n=20000\n", 'the script walks the whole hash after it was shown';
};

subtest 'showing a hash does not restart an each() loop over it' => sub {
    my $gui = FakeGui->start(script => <<'PL');
my %h = map { $_ => 1 } 'a' .. 'e';
my $n = 0;
while (my ($k, $v) = each %h) {
    $n++;
}
print "n=$n\n";
PL
    $gui->next_stop;
    for my $cmd ('b 4 1', 'b 6 1') {
        $gui->command($cmd);
        $gui->next_stop;
    }
    $gui->set_watches("\x1e\x1e%h\t\\%h\t\$n\x1e");
    my @values;
    for (1 .. 10) {
        $gui->command('c');
        last if $gui->next_stop->[-2]{value} == 6;
        $gui->command('watches');
        push @values, $gui->next_stop->[2]{value};
    }
    is scalar @values, 5, 'five rounds, five stops';
    is $values[0], "\x1e\x1e{...5 keys, each() in progress}\t{...5 keys, each() in progress}\t0\x1e",
        'the hash is not listed while each() walks it';
    $gui->command('e %h');
    $gui->next_stop;
    is $gui->reply, qq({"a" => 1, "b" => 1, "c" => 1, "d" => 1, "e" => 1}\n),
        'listed once the walk is over';
    $gui->command('c');
    $gui->next_stop;
    is $gui->stdout, "n=5\n", 'the loop ran five times';
    $gui->command('q');
    $gui->wait_eof;
};

subtest 'console: output file, writable lexicals, exit refused' => sub {
    my $gui = at_line_11();
    my @cases = (
        ['print "out $n\n"; warn "err\n"; system "echo child"', "out 21\nerr\nchild\n"],
        ['$n = 50; print "set\n"', "set\n"],
        ['print "partial "; die "boom\n"', "partial boom\n"],
        ['exit 3', "exit is not run from an evaluation\n"],
        ['CORE::exit(3)', "exit is not run from an evaluation\n"],
        ['print "before exec\n"; exec "echo", "exec ran"', "before exec\nexec is not run from an evaluation\n"],
    );
    for my $case (@cases) {
        my ($stmt, $want) = @$case;
        $gui->command("x $stmt");
        my $msgs = $gui->next_stop;
        my $file = $gui->reply;
        is_deeply $msgs, [$clear, FakeGui::call_msg('NewTempFile'),
            FakeGui::put_msg('Reply', $file), $poll], "x $stmt: messages";
        chomp $file;
        open my $fh, '<', $file or die "$file: $!";
        is do { local $/; <$fh> }, $want, "x $stmt: output";
    }
    $gui->command('c');
    $gui->next_stop;
    $gui->command('q');
    $gui->wait_eof;
    is $gui->stdout, "100\n[topic][earlier\n]\n",
        'the script saw the change and was not ended by the console';
};

subtest 'watches that exit or exec leave the run going' => sub {
    my $gui = FakeGui->start(script => $script);
    $gui->set_watches(join "\x1e", '', join("\t", 'exit 5', 'CORE::exec "true"', '$n'), '', '');
    $gui->next_stop;
    $gui->command('c 11');
    $gui->next_stop;
    $gui->command('watches');
    is $gui->next_stop->[2]{value}, join("\x1e", '', join("\t", 'exit is not run from an evaluation',
        'exec is not run from an evaluation', '21'), '', ''), 'each answers its error';
    $gui->command('c');
    is_deeply $gui->next_stop, FakeGui::stop_at(-1), 'the script ran to its end';
    $gui->command('q');
    $gui->wait_eof;
    is $gui->stdout, "42\n[topic][earlier\n]\n", 'with its own output';
};

subtest '@_ is the script\'s own in every frame' => sub {
    my $gui = FakeGui->start(script => <<'PL');
sub f { my $n = shift; return $n }
f(1, 2);
my $x = f(3);
die "end\n";
PL
    $gui->set_watches("\x1e\\\@_\x1e\x1e");
    my @steps = (['', 2, '[]'], ['s', 1, '[1, 2]'], ['r', 3, '[]'], ['n', 4, '[]'], ['c', 4, '[]'],
                 ['c', -1, '']);
    for my $step (@steps) {
        my ($cmd, $line, $args) = @$step;
        $gui->command($cmd) if length $cmd;
        my $stop = $gui->next_stop;
        is $stop->[-2]{value}, $line, ($cmd || 'start') . ": at $line";
        $gui->command('e \@_');
        $gui->next_stop;
        is $gui->reply, "$args\n", ($cmd || 'start') . ": \@_ is $args" if length $args;
        is $gui->reply, "[]\n", 'after the end: empty' unless length $args;
    }
    $gui->command('q');
    $gui->wait_eof;
};

subtest 'call stack' => sub {
    my $gui = FakeGui->start(script => <<'PL');
sub inner {
    my $v = shift;
    return $v + 1;
}
sub outer { my $r = eval { inner($_[0] * 10, 'extra') }; return $r }
my @r = map { outer($_) } 4;
PL
    $gui->next_stop;
    $gui->command('c 3');
    $gui->next_stop;
    $gui->command('T');
    is_deeply $gui->next_stop, [$clear, FakeGui::call_msg('ShowCallStack',
        join('', map { "$_\x1e" } 'main::inner(40, "extra")', 'eval {...}', 'main::outer(4)', 'main'),
        join('', map { "$_\x1e" } ('script.pl') x 4),
        join('', map { "$_\x1e" } 3, 5, 5, 6)), $poll],
        'innermost first, each frame with the line it stands at';
    $gui->command('c');
    $gui->next_stop;
    # A command queued while an evaluation runs raises the signal in the middle of it.
    $gui->command_after_fetch('T');
    $gui->command('e my $t = 1; $t + 1');
    is_deeply $gui->next_stop, [$clear, FakeGui::put_msg('Reply', "2\n"), $poll, $clear,
        FakeGui::call_msg('ShowCallStack', '', '', ''), $poll], 'no frames after the end, and no stop in the evaluation';
    $gui->command('q');
    $gui->wait_eof;
};

subtest 'call stack: file names as their bytes' => sub {
    my %files = ("new\nline.pl" => "sub nl { return 1 }\n1;\n", "tab\tcaf\xc3\xa9.pl" => "sub tb { return nl() }\n1;\n",
                 "rec\x1esep.pl" => "sub rs { return tb() }\n1;\n");
    my %escaped = ("\n" => '\n', "\t" => '\t', "\x1e" => '\x1e');
    my $gui = FakeGui->start(files => \%files, script => join('', map {
        (my $name = $_) =~ s/([\n\t\x1e])/$escaped{$1}/g; qq{require "./$name";\n} } sort keys %files) . "rs();\n");
    $gui->next_stop;
    for my $cmd ('c 4', 's', 's', 's') {
        $gui->command($cmd);
        $gui->next_stop;
    }
    $gui->command('T');
    my $stack = $gui->next_stop->[1]{args};
    is $stack->[1], join('', map { "$_\x1e" } "./new\nline.pl", "./tab\tcaf\xc3\xa9.pl", './rec\x{1e}sep.pl',
        'script.pl'), 'raw bytes; the list separator alone is escaped (such a name matches no file)';
    is $stack->[2], "1\x1e1\x1e1\x1e4\x1e", 'lines';
    $gui->command('q');
    $gui->wait_eof;
};

subtest 'source of an -e script' => sub {
    my $gui = FakeGui->start(e => 1, script => "my \$a = 1;\nprint \"a=\$a\\n\";");
    is_deeply $gui->next_stop->[2], FakeGui::script_name('-e'), 'the name perl gives it';
    $gui->command('source');
    is_deeply $gui->next_stop, [$clear, FakeGui::call_msg('SetLineCount', 2),
        FakeGui::call_msg('SetLineText', 1, 'my $a = 1;'),
        FakeGui::call_msg('SetLineText', 2, 'print "a=$a\n";'), $poll], 'count, then each line';
    $gui->command('c');
    $gui->next_stop;
    $gui->command('q');
    $gui->wait_eof;
    is $gui->stdout, "a=1\n", 'ran';
};

done_testing;
