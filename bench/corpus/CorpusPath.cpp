// The corpus path of the benchmarks from the command line, the environment or the build.
#include "CorpusPath.h"
#include <cstdlib>
#include <cstring>

const char* TakeCorpusPath(int& argc, char** argv)
{
    const char* path = std::getenv("PERLSCOPE_CORPUS");
    if (!path || !*path)
        path = PERLSCOPE_CORPUS_DEFAULT;
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--corpus=", 9) == 0)
            path = argv[i] + 9;
        else
            argv[out++] = argv[i];
    }
    argc = out;
    return path;
}
