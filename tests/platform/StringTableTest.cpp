// The string table: formatting of %1 / %2 and the display decoding of byte strings.
#include "platform/AppException.h"
#include "platform/StringTable.h"
#include "TestSupport.h"
#include "res/StringTableData.h"
#include <gtest/gtest.h>

TEST(StringTable, FormatReplacesPlaceholdersOnce)
{
    struct Case { const char* text; const char* a1; const char* a2; const char* want; } cases[] = {
        {"Line %1", "12", "", "Line 12"},
        {"%2 before %1", "a", "b", "b before a"},
        {"%1%1", "x", "", "xx"},
        {"100%", "x", "", "100%"},
        {"%3 and %%1", "x", "", "%3 and %x"},
        {"%1", "%2", "no", "%2"},   // an argument is never formatted again
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatText(QString::fromUtf8(c.text), QString::fromUtf8(c.a1), QString::fromUtf8(c.a2)),
                  QString::fromUtf8(c.want)) << c.text;
}

TEST(StringTable, NumberedStringsExistAndFormat)
{
    EXPECT_EQ(FormatString1(50068, "5"), "Ln 5");
    EXPECT_TRUE(FormatString1(50072, "needle").contains("needle"));
    EXPECT_TRUE(HasString(50067));
    EXPECT_FALSE(HasString(4));
    EXPECT_TRUE(LoadQString(4).isEmpty());
    // Every number the program uses for a text of its own has one.
    std::vector<unsigned> used = {100, 50000, 50001, 50002, 50003, 50005, 61476};
    for (unsigned id = 50007; id <= 50034; ++id)
        used.push_back(id);
    for (unsigned id = 50058; id <= 50081; ++id)
        if (id != 50066)
            used.push_back(id);
    for (unsigned id : used)
        EXPECT_TRUE(HasString(id)) << id;
    for (unsigned id = 49900; id <= 49915; ++id)
        EXPECT_TRUE(HasString(id)) << id;
}

TEST(StringTable, BytesDisplayAsUtf8WhenValidElseLatin1)
{
    EXPECT_EQ(BytesToDisplay("caf\xc3\xa9"), QString::fromUtf8("caf\xc3\xa9"));
    EXPECT_EQ(BytesToDisplay("caf\xe9"), QString::fromLatin1("caf\xe9"));
    EXPECT_EQ(BytesToDisplay(std::string("a\0b", 3)).size(), 3);
}

TEST(StringTable, AppExceptionCarriesItsStatus)
{
    try {
        ThrowAppException(E_INVALIDARG);
        FAIL() << "no exception";
    } catch (const CAppException& e) {
        EXPECT_EQ(e.GetStatus(), E_INVALIDARG);
        EXPECT_FALSE(std::string(e.what()).empty());
    }
}

TEST(StringTable, EntriesAreSortedAndUnique)
{
    for (std::size_t i = 1; i < g_stringTableSize; ++i)
        EXPECT_LT(g_stringTable[i - 1].id, g_stringTable[i].id) << g_stringTable[i].id;
}
