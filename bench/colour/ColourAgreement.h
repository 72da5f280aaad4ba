// How far our colouring of the corpus agrees with the oracle's (kate-syntax-highlighter's Perl
// definition mapped by OracleStyles): per category, the share of non-blank characters on which
// both agree, the characters given no verdict and why, and the kinds of disagreement left with
// an example each. Printed by bench_colour after its timings.
#pragma once
#include "text/LineStore.h"
#include <string>
#include <vector>

// Colours `lines` (read from `path`) with `keywords`, runs the oracle on `path` and prints the
// report to stdout. False with a message when the oracle could not be run or read.
bool ReportOracleAgreement(const CLineStore& lines, const std::string& path, const std::vector<std::string>& keywords);
