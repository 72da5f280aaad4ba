// The string table's data: entries sorted by number. Read through platform/StringTable.h.
#pragma once
#include <cstddef>

struct StringEntry {
    unsigned id;
    const char* text;   // UTF-8
};

extern const StringEntry g_stringTable[];
extern const std::size_t g_stringTableSize;
