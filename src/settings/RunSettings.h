// CRunSettings: how the window starts one debug run of a script: the script, its arguments, the
// working directory, extra environment, the perl to use and the include directories. A value
// type without widgets; the run history keeps one per script, the launcher turns it into perl's
// command line.
#pragma once
#include <QString>
#include <QStringList>

struct CRunSettings {
    QString strProgram;        // the script, as the user gave it (relative: to strDirectory)
    QStringList arguments;     // the script's arguments, each passed on as it is
    QString strDirectory;      // the working directory; empty: the window's own
    QStringList environment;   // NAME=value lines, set on top of the window's environment
    QString strPerl;           // the perl program; empty: "perl" found through PATH
    QStringList includeDirs;   // given to perl with -I, in this order

    bool operator==(const CRunSettings& o) const;
    bool operator!=(const CRunSettings& o) const { return !(*this == o); }

    // The script as an absolute, clean path (against strDirectory, else the current directory):
    // what the history keys the settings by. Empty without a program.
    QString ScriptPath() const;
    // The perl program to start.
    QString PerlProgram() const { return strPerl.isEmpty() ? QStringLiteral("perl") : strPerl; }
    // The environment lines that set nothing (blank lines are not counted); empty when all do.
    QStringList BadEnvironmentLines() const;

    // One line of arguments split into words as a shell would split it, without running one:
    // blanks separate, double quotes group, """ inside quotes is one literal quote
    // (QProcess::splitCommand). An empty word cannot be written this way.
    static QStringList SplitArguments(const QString& strLine);
    // The line that SplitArguments splits back into exactly these (non-empty) words.
    static QString JoinArguments(const QStringList& words);
    // True for an environment line that sets a variable: NAME=value with NAME of ASCII letters,
    // digits and underscores, not starting with a digit.
    static bool IsEnvironmentLine(const QString& strLine);
};
