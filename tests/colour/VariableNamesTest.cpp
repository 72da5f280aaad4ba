// The variables a line names, read with the colourer's categories (a table of Perl lines: code,
// interpolation, what never interpolates, state carried from the lines above), and the
// categories of any lines on demand, which must be those of colouring the whole script.
#include "colour/LineCategories.h"
#include "colour/VariableNames.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The names of lines [nFirst, nEnd) of text, their categories carried from the top.
std::vector<std::string> NamesOf(const std::string& text, int nFirst = 0, int nEnd = 1 << 20)
{
    CLineStore lines;
    lines.SetText(text);
    CLineCategories categories;
    CLineRuns runs;
    categories.GetCategories(lines, nFirst, nEnd, runs);
    std::vector<std::string> names;
    for (int i = 0; i < runs.GetLineCount(); ++i)
        AddVariableNames(lines.GetLine(nFirst + i), runs, i, names);
    return names;
}

using Names = std::vector<std::string>;

// Lines [nFirst, nEnd) of runs as text: "category:length " per run, each line ended by '|'.
std::string Dump(const CLineRuns& runs, int nFirst, int nEnd)
{
    // A line with the runs (2, 3) and (0, 1) becomes "2:3 0:1 |", and a line without runs just
    // "|". Neighbouring runs of one category are not merged, so two dumps are equal only if the
    // lines are cut at the same bytes.
    std::string s;
    for (int i = nFirst; i < nEnd; ++i) {
        for (size_t k = 0; k < runs.GetRunCount(i); ++k)
            s += std::to_string(runs.GetRunCategory(i, k)) + ":" + std::to_string(runs.GetRunLength(i, k)) + " ";
        s += "|";
    }
    return s;
}

} // namespace

TEST(VariableNames, TableOfLines)
{
    // Expected names are compared in order and number, so a name missing, repeated or out of place
    // fails its row. An element comes before the variable in its subscript: $r->[$i] gives
    // "$r->[$i]" and then "$i".
    const struct {
        const char* name;
        std::string text;
        Names expected;
    } cases[] = {
        // Code.
        {"code: scalars, arrays, hashes in order, once", "my ($a, @b, %c) = ($a, 1); push @b, $d;",
         {"$a", "@b", "%c", "$d"}},
        {"code: element expressions keep their subscripts, and what is inside counts too",
         "$x[1] = $h{key} + $r->[$i] + $r->{k} + $m[0]{k};",
         {"$x[1]", "$h{key}", "$r->[$i]", "$i", "$r->{k}", "$m[0]{k}"}},
        {"code: a quoted hash key is part of the element", "print $h{'key'}, $h{\"k\"};", {"$h{'key'}", "$h{\"k\"}"}},
        {"code: package names, references, braces, subs and globs", "$Foo::bar = \\@$ref + ${name} + &f + *STDOUT;",
         {"$Foo::bar", "$ref", "$name"}},
        {"code: the last index and special variables name nothing by themselves", "$#list + $#{$r} + $_ + $0 + $@;",
         {"$r", "$_"}},
        // What never interpolates.
        {"comment", "$a = 1; # $not_me and @these", {"$a"}},
        {"single-quoted string and q//", "print '$x @y', q{$z};", {}},
        {"qw list", "my @w = qw($x @y);", {"@w"}},
        {"transliteration", "$s =~ tr/$a-z/A-Z/;", {"$s"}},
        {"pattern and substitution with a quote as delimiter", "m'$x' and s'$y'$z' and $ok =~ qr'$q';", {"$ok"}},
        {"POD", "=head1 $pod\n\n@also here\n\n=cut\n$after;", {"$after"}},
        {"data after __END__", "$code;\n__END__\n$data", {"$code"}},
        {"non-interpolating here-document", "print <<'RAW', $n;\n$interp @inside\nRAW\n$after;",
         {"$n", "$after"}},
        // What interpolates, and what does not inside interpolating strings.
        {"a hash in a string is text", "printf \"%d items of %s\\n\", $n, $what;", {"$n", "$what"}},
        {"scalars and arrays interpolate, elements with subscripts",
         "print \"$x and @list, $a[1], $h{k}, $r->[0], $r->{k}\";",
         {"$x", "@list", "$a[1]", "$h{k}", "$r->[0]", "$r->{k}"}},
        {"a method call after an arrow is text", "print \"$obj->name\";", {"$obj"}},
        {"braces around the name", "print \"${x}y @{list}z\";", {"$x", "@list"}},
        {"code inside a string", "print \"@{[ join ', ', map { $_ * $k } @xs ]} ${\\ $obj->count } done\";",
         {"$_", "$k", "@xs", "$obj"}},
        {"escaped sigils do not interpolate, an escaped backslash does not escape",
         "print \"\\$no \\@nor \\\\$yes\";", {"$yes"}},
        {"a sigil at the end or before a blank", "print \"cost: $ 5, all $\";", {}},
        {"an address interpolates its @, as Perl does", "print \"mail user@example.com\";", {"@example"}},
        {"backticks, qq and here-documents interpolate",
         "my $o = `ls $dir`;\nprint qq{$q}, <<EOT, <<\"QQ\";\nbody $b\nEOT\nquoted @c\nQQ",
         {"$o", "$dir", "$q", "$b", "@c"}},
        {"patterns and substitutions interpolate, anchors do not",
         "if ($s =~ /^$pre\\d+$/) { $t =~ s/$from/$to/g }", {"$s", "$pre", "$t", "$from", "$to"}},
        {"a string over several lines", "my $m = \"first\n  $second %third\n\" . $tail;",
         {"$m", "$second", "$tail"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NamesOf(c.text), c.expected) << c.name;
}

TEST(VariableNames, LinesBelowAHereDocumentOperatorStartInItsBody)
{
    const std::string text = "my $t = <<'RAW';\n$raw here\nRAW\nprint \"$x\";";
    EXPECT_EQ(NamesOf(text, 1, 2), Names {}) << "the body alone, with the state from above";
    EXPECT_EQ(NamesOf(text, 3, 4), Names {"$x"});
}

TEST(LineCategories, RangesAgreeWithColouringTheWholeScriptAcrossCheckpointsAndChanges)
{
    // Constructs that carry state (a here-document, a string, POD) straddle the checkpoints.
    const int k = CLineCategories::kCheckpointLines;
    CLineStore lines;
    for (int i = 0; i < 3 * k + 10; ++i) {
        if (i == k - 1)
            lines.AppendLine("print <<EOT . 'x';");
        else if (i == 2 * k - 2)
            lines.AppendLine("my $s = \"open");
        else if (i == 2 * k + 1)
            lines.AppendLine("closed\"; # end");
        else
            lines.AppendLine("$v" + std::to_string(i) + " = 'a' . q{b}; # c");
        if (i == k + 3)
            lines.AppendLine("EOT");
    }
    CLineCategories categories;
    CPerlColorizer colorizer;
    // The whole script is coloured anew on each call for comparison, while categories lives
    // outside the lambda, so the second check meets what the first one left in it.
    auto check = [&](const char* what) {
        CLineRuns whole;
        colorizer.Colorize(lines, whole);
        const int n = lines.GetLineCount();
        // In order: the start, across the here-document, the whole string, a single line inside
        // the here-document's body, a tail that asks for five lines too many, a start below 0, and
        // a range wholly past the end.
        const int ranges[][2] = {{0, 5}, {k - 2, k + 6}, {2 * k - 1, 2 * k + 3}, {k + 1, k + 2}, {3 * k, n + 5},
                                 {-3, 2}, {n, n + 1}};
        for (const auto& r : ranges) {
            CLineRuns part;
            categories.GetCategories(lines, r[0], r[1], part);
            const int first = std::max(r[0], 0), end = std::min(r[1], n);
            EXPECT_EQ(Dump(part, 0, part.GetLineCount()), Dump(whole, first, end)) << what << ": lines " << r[0] << " .. " << r[1];
        }
    };
    check("as built");
    // A line above the second checkpoint now opens a string that the old states know nothing of.
    lines.SetLine(k + 10, "my $late = q{");
    // Line k + 10 is code, being below EOT, and its q{ never closes: the q{b} in later lines nests
    // and balances, so the string runs to the end of the script. Without this call the states kept
    // from the first check would still be those of the old text.
    categories.Invalidate(k + 10);
    check("after a change");
}

// The variable under a byte of a line, as the script pane's tips ask for it: only where the
// categories say a variable is read (code, or interpolated), the innermost where they nest.
TEST(VariableNames, TheVariableAtAByte)
{
    // Columns count bytes from 0 and nEnd is one past the last byte. In "my $count = 1;" the
    // variable takes bytes 3 to 8, so the span is 3, 9 and byte 9 is already outside. The span can
    // be longer than the name: ${name} starts at 6 and ends before 13, seven bytes, while the name
    // comes back as "$name".
    const struct {
        const char* name;
        std::string line;
        int col;
        std::string expected;   // empty: none
        size_t nStart, nEnd;    // its bytes
    } cases[] = {
        {"on the sigil", "my $count = 1;", 3, "$count", 3, 9},
        {"on the last letter", "my $count = 1;", 8, "$count", 3, 9},
        {"just after the name", "my $count = 1;", 9, "", 0, 0},
        {"an element and its subscript", "$h{key} + 1", 4, "$h{key}", 0, 7},
        {"the variable inside a subscript", "$h{$k}", 4, "$k", 3, 5},
        {"the element around it", "$h{$k}", 1, "$h{$k}", 0, 6},
        {"a method call: the object alone", "$self->run()", 8, "", 0, 0},
        {"a subscript with a call is left off", "$h{f()}", 1, "$h", 0, 2},
        {"braces around the name", "print ${name};", 8, "$name", 6, 13},
        {"interpolated", "print \"n=$n\\n\";", 10, "$n", 9, 11},
        {"a format in a string is text", "printf \"%d items\", $n;", 9, "", 0, 0},
        {"a single-quoted string is text", "print '$x';", 8, "", 0, 0},
        {"a comment is text", "1; # $x", 6, "", 0, 0},
        {"the same name twice: the one under the byte", "$a + $a", 5, "$a", 5, 7},
        {"before the line", "$x", -1, "", 0, 0},
        {"past the line", "$x", 5, "", 0, 0},
    };
    for (const auto& c : cases) {
        CLineStore lines;
        lines.SetText(c.line);
        CLineCategories categories;
        CLineRuns runs;
        categories.GetCategories(lines, 0, 1, runs);
        CVariableSpan span;
        const bool bFound = FindVariableAt(lines.GetLine(0), runs, 0, c.col, span);
        EXPECT_EQ(bFound ? span.strName : std::string(), c.expected) << c.name;
        if (bFound) {
            EXPECT_EQ(std::make_pair(span.nStart, span.nEnd), std::make_pair(c.nStart, c.nEnd)) << c.name;
        }
    }
}
