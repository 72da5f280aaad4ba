# Devel::Perlscope: the debugger that "perl -d:Perlscope script.pl" loads into the interpreter.
# It stops the script, tells one perlscope window where it stands, and carries out the command
# texts the window hands it: stepping, breakpoints, evaluation, console, call stack and source.
# The debugger is Devel::Perlscope::Session and the files it loads. Nothing of it may show through
# to the script: it loads no Perl module a script may use (perl's XS libraries it reaches through
# Devel::Perlscope::Native), never stops in its own code, and leaves the script's @_, special
# variables and handlers as they were.
package Devel::Perlscope;

our $VERSION = '1.00';

# All of it is compiled with $^P off, so that the user never steps into it and calls made from it
# never reach DB::sub; the window is attached to with $^P as perl set it.
BEGIN {
    local $^P = 0;
    require Devel::Perlscope::Session;
}
DB::attach();

# Our own lines are nobody's business.
delete $main::{'_<' . __FILE__};

1;
