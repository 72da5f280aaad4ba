// CHistoryCombo: the order of the remembered list and its round trip through the profile.
#include "ui/HistoryCombo.h"
#include "UiTestSupport.h"

namespace {
QStringList Items(const QComboBox& box)
{
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    return items;
}

class HistoryComboTest : public ProfileFixture {};
}

TEST_F(HistoryComboTest, AddingPutsTheTextFirstWithoutDoublesWithinTheMaximum)
{
    struct Case {
        const char* name;
        const char* added;
        QStringList expected;
    };
    const Case cases[] = {
        {"new text drops the last", "d", {"d", "a", "b"}},
        {"known text moves up", "b", {"b", "a", "c"}},
        {"known text in other case replaces it", "B", {"B", "a", "c"}},
        {"first text stays first", "a", {"a", "b", "c"}},
        {"empty text changes nothing", "", {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        CHistoryCombo box;
        box.SetProfile("Test", nullptr, 3);
        box.addItems({"a", "b", "c"});
        box.AddToHistory(QString::fromLatin1(c.added));
        EXPECT_EQ(Items(box), c.expected) << c.name;
        if (*c.added) {
            EXPECT_EQ(box.currentText(), QString::fromLatin1(c.added)) << c.name;
        }
    }
}

TEST_F(HistoryComboTest, AddingWithoutTextTakesTheTypedText)
{
    CHistoryCombo box;
    box.SetProfile("Test", nullptr, 3);
    box.addItems({"a", "b"});
    box.setEditText("typed");
    box.AddToHistory();
    EXPECT_EQ(Items(box), QStringList({"typed", "a", "b"}));
}

TEST_F(HistoryComboTest, SavingWritesTheItemsAndAnEndMarkThatLoadingStopsAt)
{
    CHistoryCombo box;
    box.SetProfile("Console", "Cmd%d", 3);
    box.addItems({"one", "two", "three", "four"});
    WriteProfileString("Console", "Cmd4", "stale");
    box.SaveHistory();
    EXPECT_EQ(GetProfileString("Console", "Cmd0"), "one");
    EXPECT_EQ(GetProfileString("Console", "Cmd2"), "three");
    EXPECT_TRUE(Profile::HasKey("Console", "Cmd3"));
    EXPECT_EQ(GetProfileString("Console", "Cmd3", "missing"), "");

    CHistoryCombo loaded;
    loaded.SetProfile("Console", "Cmd%d", 16);
    loaded.LoadHistory(true);
    EXPECT_EQ(Items(loaded), QStringList({"one", "two", "three"}));
    EXPECT_EQ(loaded.currentText(), "one");
}

TEST_F(HistoryComboTest, LoadingReadsAtMostTheMaximumAndNoneSelectsTheDefaults)
{
    for (int i = 0; i < 5; ++i)
        WriteProfileString(CHistoryCombo::kDefaultSection, "Item" + std::to_string(i),
                           "e" + std::to_string(i));
    CHistoryCombo box;
    box.SetProfile(nullptr, nullptr, 2);
    box.addItem("old");
    box.LoadHistory(false);
    EXPECT_EQ(Items(box), QStringList({"e0", "e1"}));
}

TEST_F(HistoryComboTest, TextsOutsideAsciiSurviveTheProfile)
{
    CHistoryCombo box;
    box.SetProfile("Eval", nullptr, 4);
    box.AddToHistory(QString::fromUtf8("$caf\xc3\xa9 = \"x;y\""));
    box.SaveHistory();
    CHistoryCombo loaded;
    loaded.SetProfile("Eval", nullptr, 4);
    loaded.LoadHistory(true);
    EXPECT_EQ(Items(loaded), QStringList({QString::fromUtf8("$caf\xc3\xa9 = \"x;y\"")}));
}
