// Helpers shared by the test suites: readable QString output, a private profile per test,
// the source and build directories.
#pragma once
#include <QString>
#include <QTemporaryDir>
#include <ostream>
#include <string>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// The project's source and build directories, as CTest passes them (empty when run by hand).
inline std::string SourceDir() { const char* p = getenv("PERLSCOPE_SOURCE_DIR"); return p ? p : ""; }
inline std::string BinaryDir() { const char* p = getenv("PERLSCOPE_BINARY_DIR"); return p ? p : ""; }
