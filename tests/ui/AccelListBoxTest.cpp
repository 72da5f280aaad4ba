// CAccelListBox: moving items with their data, and the list's own accelerators turning keys
// into commands sent to the list itself.
#include "ui/AccelListBox.h"
#include "platform/Events.h"
#include "UiTestSupport.h"
#include <QTest>

namespace {
QStringList Texts(const CAccelListBox& list)
{
    QStringList texts;
    QString t;
    for (int i = 0; i < list.GetCount(); ++i) {
        list.GetText(i, t);
        texts << t;
    }
    return texts;
}
}

TEST(AccelListBoxTest, MoveItemTakesTextAndDataAndReportsTheNewIndex)
{
    struct Case {
        const char* name;
        int from, to, result;
        QStringList order;
    };
    const Case cases[] = {
        {"down one", 0, 1, 1, {"1", "0", "2"}},
        {"up one", 2, 1, 1, {"0", "2", "1"}},
        {"to the end", 0, 2, 2, {"1", "2", "0"}},
        {"first up", 0, -1, -1, {"0", "1", "2"}},
        {"last down", 2, 3, -1, {"0", "1", "2"}},
        {"from outside", 5, 0, -1, {"0", "1", "2"}},
        {"in place", 1, 1, 1, {"0", "1", "2"}},
    };
    for (const Case& c : cases) {
        CAccelListBox list;
        for (int i = 0; i < 3; ++i)
            list.InsertString(-1, QString::number(i), 100 + i);
        list.SetCurSel(1);
        EXPECT_EQ(list.MoveItem(c.from, c.to), c.result) << c.name;
        // The data of each line still names the text it came with.
        QStringList byData;
        QString t;
        for (int i = 0; i < 3; ++i)
            byData << QString::number(list.GetText(i, t) - 100);
        EXPECT_EQ(Texts(list), c.order) << c.name;
        EXPECT_EQ(byData, c.order) << c.name << ": texts and data went apart";
        EXPECT_EQ(list.GetCurSel(), 1) << c.name << ": the selection changed";
    }
    CAccelListBox list;
    list.AddString("only");
    EXPECT_EQ(list.MoveUp(0), -1);
    EXPECT_EQ(list.MoveDown(0), -1);
}

TEST(AccelListBoxTest, AcceleratorsBecomeCommandsToTheListItself)
{
    RegisterAccelerators(9149, {{QKeyCombination(Qt::NoModifier, Qt::Key_Insert), 32794},
                                {QKeyCombination(Qt::AltModifier, Qt::Key_Up), 32793}});
    CAccelListBox list;
    EXPECT_THROW(list.SetAccelerators(9150), CResourceException);
    list.SetAccelerators(9149);
    for (const char* t : {"a", "b", "c"})
        list.AddString(t);
    list.SetCurSel(1);
    struct Watch : QObject {
        std::vector<UINT> commands;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (CMessageEvent::MessageOf(e) == WM_COMMAND)
                commands.push_back(UINT(static_cast<CMessageEvent*>(e)->m_wParam));
            return false;
        }
    } watch;
    list.installEventFilter(&watch);
    QTest::keyClick(&list, Qt::Key_Insert);
    QTest::keyClick(&list, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(watch.commands, std::vector<UINT>({32794, 32793}));
    EXPECT_EQ(list.GetCurSel(), 1) << "the list moved its selection on an accelerator key";
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.GetCurSel(), 2) << "other keys still reach the list";
    list.SetAccelerators(0);
    QTest::keyClick(&list, Qt::Key_Insert);
    EXPECT_EQ(watch.commands.size(), 2u);
}
