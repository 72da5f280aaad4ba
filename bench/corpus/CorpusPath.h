// Which corpus file a benchmark reads: the path every benchmark over the Perl corpus resolves
// the same way from its command line, the environment and the build.
#pragma once

// The corpus path: --corpus=PATH (every such argument is taken out of argv, the last one wins),
// else $PERLSCOPE_CORPUS when set and not empty, else the corpus.pl the build makes.
const char* TakeCorpusPath(int& argc, char** argv);
