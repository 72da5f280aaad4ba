// The options sheet: page order and the remembered page, working copies applied only on OK and
// only by pages that were shown, the change flags, bad numbers, the two immediate resets that
// Cancel keeps, the font dialogs, the colour schemes and the Other... colour, and the broadcast
// of WM_OPTIONSCHANGED after OK.
#include "DialogTestSupport.h"
#include "platform/Events.h"
#include "platform/StringTable.h"
#include "dialogs/OptionsSheet.h"
#include "settings/ColorScheme.h"
#include "ui/ColorCombo.h"
#include "ui/FontSpecDialog.h"
#include "ui/NumEdit.h"
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {
// The values are the page indexes that SetActivePage takes, so they must follow the order in which
// the sheet adds its pages.
enum Page { General = 0, Editor = 1, Debugger = 2, Colors = 3 };

// The members are public because the change functions in the ChangeFlags table reach them through
// an OptionsSheetTest reference, which C++ does not allow for protected members of a base class. A
// test may open several sheets in turn; m_pSheet owns the latest one.
class OptionsSheetTest : public DialogTest {
public:
    void TearDown() override
    {
        // The sheet is destroyed before the base class removes the settings store that it works
        // on.
        m_pSheet.reset();
        DialogTest::TearDown();
    }
    void Open()
    {
        // The new sheet is built before the assignment destroys the previous one. It is shown
        // without a modal loop, so the test can go on and drive it directly, and a closed sheet
        // can still be asked for its result and change flags.
        m_pSheet = std::make_unique<COptionsSheet>();
        m_pSheet->show();
    }
    // A fresh settings store, as after start-up.
    void NewSettings()
    {
        // The old sheet goes before the store it was opened on.
        m_pSheet.reset();
        m_pSettings = std::make_unique<CSettings>();
        m_pSettings->Load();
        // The assignment above destroyed the old store, so the application pointer has to be set
        // to the new one before a sheet is opened.
        SetAppSettings(m_pSettings.get());
        // Some cases take the last palette colour with back(), which needs a palette that is not
        // empty.
        ASSERT_FALSE(m_pSettings->m_palette.empty());
    }
    void ShowPage(int i) { ASSERT_TRUE(m_pSheet->SetActivePage(i)); }
    QWidget* Item(CBasePropertyPage& page, int nID) { return page.GetDlgItem(nID); }
    void Press(int nID)
    {
        // The control is looked up from the sheet, so this serves the sheet's own buttons as well
        // as those on its pages. A button that opens a modal dialog keeps this call waiting until
        // that dialog closes, so its answer must be queued beforehand.
        QTest::mouseClick(FindDlgItem(m_pSheet.get(), nID), Qt::LeftButton);
        // Messages that the click has posted are delivered here, before the test looks at the
        // outcome.
        QCoreApplication::sendPostedEvents();
    }
    // The cast is unchecked: nID must name a colour picker on the colours page.
    CColorCombo* Picker(int nID) { return static_cast<CColorCombo*>(Item(m_pSheet->m_colorsPage, nID)); }
    QCheckBox* Check(CBasePropertyPage& page, int nID) { return qobject_cast<QCheckBox*>(Item(page, nID)); }
    CNumEdit* Number(CBasePropertyPage& page, int nID) { return static_cast<CNumEdit*>(Item(page, nID)); }
    // The user picks entry nEntry of a colour picker (or of the scheme box).
    static void Pick(QComboBox* pBox, int nEntry)
    {
        // Setting the index from code does not emit activated, which Qt keeps for a choice by the
        // user, so the signal is sent by hand.
        pBox->setCurrentIndex(nEntry);
        Q_EMIT pBox->activated(nEntry);
    }
    // The entry of a picker with colour clr; -1 none.
    static int EntryOf(const CColorCombo* pPicker, COLORREF clr)
    {
        // The Other... entry is passed over, so a result is one of the listed colours. A caller
        // that picks the result must ask for a colour that the list contains.
        for (int i = 0; i < pPicker->count(); ++i)
            if (!pPicker->IsOtherEntry(i) && pPicker->GetItemColor(i) == clr)
                return i;
        return -1;
    }
    QComboBox* Scheme() { return qobject_cast<QComboBox*>(Item(m_pSheet->m_colorsPage, CColorsPage::IDC_SCHEME)); }
    void SelectCategory(int i)
    {
        // The row number is the category index, and the two pickers then show and change that
        // category.
        qobject_cast<QListWidget*>(Item(m_pSheet->m_colorsPage, CColorsPage::IDC_CATEGORIES))->setCurrentRow(i);
    }
    std::unique_ptr<COptionsSheet> m_pSheet;
};
}

TEST_F(OptionsSheetTest, PagesInOrderAndReopenOnLastPage)
{
    Open();
    ASSERT_EQ(m_pSheet->GetPageCount(), 4);
    const UINT templates[] = {140, 141, 142, 139};
    // The template numbers identify the pages, and their order here is the one the Page values
    // rely on.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m_pSheet->GetPage(i)->GetTemplateId(), templates[i]) << i;
    EXPECT_EQ(m_pSheet->windowTitle(), LoadQString(50013));
    EXPECT_FALSE(m_pSheet->HasHelpButton());
    EXPECT_EQ(m_pSheet->GetActiveIndex(), 0);
    ShowPage(Colors);
    Press(IDCANCEL);
    // The page index is remembered even by Cancel, unlike the values on the pages.
    EXPECT_EQ(m_pSettings->GetOptionsPage(), int(Colors));
    Open();
    EXPECT_EQ(m_pSheet->GetActiveIndex(), int(Colors));
}

TEST_F(OptionsSheetTest, ChangeFlags)
{
    // One change made on a single page, with the flags that OK should report for it. bSyntaxBefore
    // is the stored syntax colouring when the sheet opens, since some results depend on it.
    struct Case {
        const char* name;
        bool bSyntaxBefore;
        int nPage;
        std::function<void(OptionsSheetTest&)> change;
        unsigned nFlags;
        int nBackChanged;   // the category whose stored background changes; -1 none
    };
    // Changing a colour or turning syntax colouring on sets OCF_COLORING. Turning it off, or
    // changing only the tab width, gives no flag.
    const Case cases[] = {
        {"background of category 4", false, Colors, [](OptionsSheetTest& t) {
             // The category must be selected before the pick, because the picker changes whichever
             // category is selected.
             t.SelectCategory(4);
             CColorCombo* back = t.Picker(CColorsPage::IDC_BACKGROUND);
             Pick(back, EntryOf(back, GetAppSettings()->m_palette.back()));
         }, OCF_COLORING, 4},
        {"tab width only", false, Editor, [](OptionsSheetTest& t) {
             t.Number(t.m_pSheet->m_editorPage, CEditorPage::IDC_TAB_WIDTH)->setText("8");
         }, 0, -1},
        {"syntax colouring turned on", false, Colors, [](OptionsSheetTest& t) {
             t.Check(t.m_pSheet->m_colorsPage, CColorsPage::IDC_SYNTAX_COLORING)->setChecked(true);
         }, OCF_COLORING, -1},
        {"syntax colouring turned off", true, Colors, [](OptionsSheetTest& t) {
             t.Check(t.m_pSheet->m_colorsPage, CColorsPage::IDC_SYNTAX_COLORING)->setChecked(false);
         }, 0, -1},
        {"colour picked and picked back", true, Colors, [](OptionsSheetTest& t) {
             // The picker ends on the entry it began with. The flags compare the values at OK with
             // the stored ones, so a picker that was merely touched does not count as a change.
             CColorCombo* fore = t.Picker(CColorsPage::IDC_FOREGROUND);
             const int was = fore->currentIndex();
             Pick(fore, 3);
             Pick(fore, was);
         }, 0, -1},
    };
    for (const Case& c : cases) {
        NewSettings();
        // The sheet takes its working values from the store, so the starting state has to be set
        // before it opens.
        m_pSettings->SetSyntaxColoring(c.bSyntaxBefore);
        // This is a copy, because OK writes into the store's own vector.
        const std::vector<COLORREF> backBefore = m_pSettings->m_backColors;
        Open();
        ShowPage(c.nPage);
        c.change(*this);
        Press(IDOK);
        EXPECT_EQ(m_pSheet->result(), IDOK) << c.name;
        EXPECT_EQ(m_pSheet->GetChangeFlags(), c.nFlags) << c.name;
        // All categories are checked, so a background written to the wrong one shows up as well.
        for (int i = 0; i < ccCount; ++i) {
            const COLORREF expected = i == c.nBackChanged ? m_pSettings->m_palette.back() : backBefore[size_t(i)];
            EXPECT_EQ(m_pSettings->m_backColors[size_t(i)], expected) << c.name << ", category " << i;
        }
    }
}

TEST_F(OptionsSheetTest, NumbersAreClampedOrFallBack)
{
    // The texts typed into the three number boxes, followed by the values that OK should store for
    // them.
    struct Case {
        const char* tab;
        const char* before;
        const char* after;
        int nTab, nBefore, nAfter;
    };
    // Numbers out of range are held to the nearest limit: tab 40 becomes 16 and 0 becomes 1, 200
    // lines before become 100, and -3 lines after become 0. Text that does not start with a number
    // falls back to 4, 1 and 0. "7 lines" counts as 7, because the leading digits are used.
    const Case cases[] = {
        {"40", "200", "-3", 16, 100, 0},
        {"", "", "", 4, 1, 0},
        {"abc", "x1", "lots", 4, 1, 0},
        {"0", "7 lines", "12", 1, 7, 12},
    };
    for (const Case& c : cases) {
        NewSettings();
        Open();
        // Both pages must have been shown, since OK takes values only from pages that were.
        ShowPage(Editor);
        ShowPage(Debugger);
        Number(m_pSheet->m_editorPage, CEditorPage::IDC_TAB_WIDTH)->setText(c.tab);
        Number(m_pSheet->m_debuggerPage, CDebuggerPage::IDC_AUTO_LINES_BEFORE)->setText(c.before);
        Number(m_pSheet->m_debuggerPage, CDebuggerPage::IDC_AUTO_LINES_AFTER)->setText(c.after);
        Press(IDOK);
        // The values start at -1, which no case expects, so a call that left them unset would be
        // noticed.
        int before = -1, after = -1;
        m_pSettings->GetAutoLines(before, after);
        EXPECT_EQ(m_pSettings->GetTabWidth(), c.nTab) << "tab " << c.tab;
        EXPECT_EQ(before, c.nBefore) << "before " << c.before;
        EXPECT_EQ(after, c.nAfter) << "after " << c.after;
        EXPECT_TRUE(m_boxes.empty()) << "no message for bad numbers";
    }
}

TEST_F(OptionsSheetTest, CancelAndUnshownPagesChangeNothing)
{
    // 6, 5 and 2 differ from the fallback values 4, 1 and 0, so a page that wrote its fallbacks
    // would be noticed.
    m_pSettings->SetTabWidth(6);
    m_pSettings->SetAutoLines(5, 2);
    // The font and the colours are copied by value, to be compared with the store afterwards.
    const CFontSpec font1 = *m_pSettings->GetFont(1);
    const std::vector<COLORREF> fore = m_pSettings->m_foreColors;

    Open();
    // Both pages are shown and then edited, so it is Cancel alone that keeps their values out of
    // the store.
    ShowPage(Editor);
    ShowPage(Colors);
    Number(m_pSheet->m_editorPage, CEditorPage::IDC_TAB_WIDTH)->setText("9");
    Check(m_pSheet->m_editorPage, CEditorPage::IDC_LINE_NUMBERS)->setChecked(!m_pSettings->GetLineNumbers());
    Pick(Picker(CColorsPage::IDC_FOREGROUND), 5);
    Check(m_pSheet->m_colorsPage, CColorsPage::IDC_SYNTAX_COLORING)->setChecked(!m_pSettings->GetSyntaxColoring());
    // The boxes have been switched by now, but the store still holds the old values, because the
    // pages edit working copies.
    const bool bLineNumbers = m_pSettings->GetLineNumbers();
    const bool bSyntax = m_pSettings->GetSyntaxColoring();
    Press(IDCANCEL);
    EXPECT_EQ(m_pSheet->result(), IDCANCEL);
    EXPECT_EQ(m_pSettings->GetTabWidth(), 6);
    EXPECT_EQ(m_pSettings->GetLineNumbers(), bLineNumbers);
    EXPECT_EQ(m_pSettings->GetSyntaxColoring(), bSyntax);
    EXPECT_EQ(m_pSettings->m_foreColors, fore);

    // OK without ever showing the debugger page keeps its values.
    Open();
    // Only the editor page is shown, so OK stores the tab width of 9 while the line counts 5 and 2
    // and the debugger font stay as they were.
    ShowPage(Editor);
    Number(m_pSheet->m_editorPage, CEditorPage::IDC_TAB_WIDTH)->setText("9");
    Press(IDOK);
    EXPECT_EQ(m_pSettings->GetTabWidth(), 9);
    int before = 0, after = 0;
    m_pSettings->GetAutoLines(before, after);
    EXPECT_EQ(before, 5);
    EXPECT_EQ(after, 2);
    EXPECT_EQ(*m_pSettings->GetFont(1), font1);
}

TEST_F(OptionsSheetTest, SettingsResetAskedAndKeptByCancel)
{
    Open();
    // The message box hook returns m_nAnswer, so the reset is asked for and declined first.
    m_nAnswer = IDNO;
    Press(CGeneralPage::IDC_RESET_SETTINGS);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, LoadQString(50007));
    EXPECT_EQ(m_boxes[0].nType, 308u);
    EXPECT_EQ(m_boxes[0].nHelpId, 50007u);
    EXPECT_FALSE(m_pSettings->IsResetPending());
    m_nAnswer = IDYES;
    Press(CGeneralPage::IDC_RESET_SETTINGS);
    // The reset is marked in the store as soon as the question is answered with Yes, before the
    // sheet closes.
    EXPECT_TRUE(m_pSettings->IsResetPending());
    Press(IDCANCEL);
    EXPECT_TRUE(m_pSettings->IsResetPending()) << "the reset survives Cancel";
}

TEST_F(OptionsSheetTest, GlobalListResetOnlyWhenDebuggerReadyAndKeptByCancel)
{
    // The defaults are copied first, because GetGlobalList returns the stored list itself and the
    // next line replaces it.
    const std::vector<std::string> defaults = m_pSettings->GetGlobalList();
    m_pSettings->GetGlobalList() = {"$mine"};
    bool bReady = false;
    int nRequests = 0;
    Open();
    // The link gives the page two functions: whether the debugger is ready, and a request to it
    // after a reset. It is set after Open, which makes a new sheet with an empty link. Both
    // functions capture by reference, so changing bReady later is enough to change the answer.
    m_pSheet->m_docLink = {[&] { return bReady; }, [&] { ++nRequests; }};
    ShowPage(Debugger);
    Press(CDebuggerPage::IDC_RESET_GLOBAL_LIST);
    // While the debugger is not ready the button leaves the list alone and sends no request.
    EXPECT_EQ(m_pSettings->GetGlobalList(), std::vector<std::string>{"$mine"}) << "not while busy";
    EXPECT_EQ(nRequests, 0);
    bReady = true;
    Press(CDebuggerPage::IDC_RESET_GLOBAL_LIST);
    Press(IDCANCEL);
    // The list went back to the defaults at the press, and Cancel does not bring "$mine" back. The
    // single request comes from the second press.
    EXPECT_EQ(m_pSettings->GetGlobalList(), defaults);
    EXPECT_EQ(nRequests, 1);

    m_pSettings->GetGlobalList() = {"$mine"};
    Open();   // no document: nothing happens
    ShowPage(Debugger);
    Press(CDebuggerPage::IDC_RESET_GLOBAL_LIST);
    EXPECT_EQ(m_pSettings->GetGlobalList(), std::vector<std::string>{"$mine"});
}

TEST_F(OptionsSheetTest, FontDialogsWorkOnCopiesFixedPitchForEditor)
{
    const CFontSpec font0 = *m_pSettings->GetFont(0);
    Open();
    ShowPage(Editor);
    uint32_t nFlags = 0;
    // The answer is queued before the press, because the press does not return until the font
    // dialog has closed. The flags are read while the dialog is open, and cancelling it leaves the
    // font alone.
    AnswerModal<CFontSpecDialog>([&](CFontSpecDialog* dlg) {
        nFlags = dlg->m_cf.Flags;
        dlg->DoCommand(IDCANCEL);
    });
    Press(CEditorPage::IDC_FONT_BUTTON);
    EXPECT_TRUE(nFlags & CF_FIXEDPITCHONLY);

    ShowPage(Debugger);
    AnswerModal<CFontSpecDialog>([&](CFontSpecDialog* dlg) {
        nFlags = dlg->m_cf.Flags;
        dlg->DoCommand(IDCANCEL);
    });
    Press(CDebuggerPage::IDC_FONT_BUTTON);
    // The editor font is limited to fixed pitch; the debugger font may be any.
    EXPECT_FALSE(nFlags & CF_FIXEDPITCHONLY);
    Press(IDCANCEL);
    EXPECT_EQ(*m_pSettings->GetFont(0), font0);
}

namespace {
// A frame with a nested child and a dialog child that record WM_OPTIONSCHANGED.
class Recorder : public QWidget {
public:
    using QWidget::QWidget;
    std::vector<intptr_t> flags;
    bool event(QEvent* e) override
    {
        // The flags travel in m_wParam and m_lParam stays 0. The message is taken here, so
        // reaching a nested child depends on the sender addressing it directly, not on its parent
        // passing it on.
        if (CMessageEvent::MessageOf(e) == WM_OPTIONSCHANGED) {
            const auto* m = static_cast<CMessageEvent*>(e);
            flags.push_back(m->m_wParam);
            EXPECT_EQ(m->m_lParam, 0);
            return true;
        }
        return QWidget::event(e);
    }
};
}

TEST_F(OptionsSheetTest, OkBroadcastsFlagsToEveryDescendant)
{
    Recorder frame;
    // The frame owns the three widgets through the parent link and deletes them when it goes out
    // of scope.
    auto* child = new Recorder(&frame);
    auto* grandchild = new Recorder(child);
    auto* popup = new Recorder(&frame);
    // Qt::Tool makes the popup a window of its own while it remains a child object of the frame,
    // so the broadcast has to follow the object tree to find it.
    popup->setWindowFlags(Qt::Tool);
    // Syntax colouring starts off, so that ticking it in the sheet is a change that gives
    // OCF_COLORING.
    m_pSettings->SetSyntaxColoring(false);

    // RunOptionsSheet makes its own sheet and blocks until it closes, so the answer is queued
    // first and finds the sheet as the active modal window.
    AnswerModal<COptionsSheet>([](COptionsSheet* sheet) {
        sheet->SetActivePage(Colors);
        // The lookup takes the first check box found on the page, so the syntax colouring box must
        // be the one that comes first.
        sheet->m_colorsPage.findChild<QCheckBox*>()->setChecked(true);
        sheet->DoCommand(IDOK);
    });
    EXPECT_EQ(RunOptionsSheet(&frame, {}), IDOK);
    // Comparing whole vectors also proves that no widget was told twice.
    for (Recorder* r : {child, grandchild, popup})
        EXPECT_EQ(r->flags, std::vector<intptr_t>{OCF_COLORING});
    EXPECT_TRUE(frame.flags.empty()) << "descendants only";

    AnswerModal<COptionsSheet>([](COptionsSheet* sheet) { sheet->DoCommand(IDCANCEL); });
    EXPECT_EQ(RunOptionsSheet(&frame, {}), IDCANCEL);
    // The one entry is from the OK above.
    EXPECT_EQ(child->flags.size(), 1u) << "Cancel sends nothing";
}

// A scheme fills both colours of every category; one can be changed after, and the choice is
// stored. Follow the desktop makes every colour automatic again.
TEST_F(OptionsSheetTest, SchemeFillsEveryCategoryAndCanBeChangedAfter)
{
    Open();
    ShowPage(Colors);
    const CColorsPage& page = m_pSheet->m_colorsPage;
    ASSERT_NE(Scheme(), nullptr);
    // The entries stand in the order of the scheme constants, so an index can be used as a scheme
    // number and the other way round.
    ASSERT_EQ(Scheme()->count(), int(csCount));
    EXPECT_EQ(Scheme()->currentIndex(), int(csFollowDesktop));
    Pick(Scheme(), csDark);
    // The working colours are compared before OK, so this tests the choice itself and not the
    // storing.
    for (int i = 0; i < ccCount; ++i) {
        EXPECT_EQ(page.GetWorkingFore()[size_t(i)], SchemeColors(csDark, i).clrFore) << "category " << i;
        EXPECT_EQ(page.GetWorkingBack()[size_t(i)], SchemeColors(csDark, i).clrBack) << "category " << i;
    }
    EXPECT_EQ(Picker(CColorsPage::IDC_FOREGROUND)->GetSelColor(), SchemeColors(csDark, ccText).clrFore)
        << "the pickers show the selected category's new colours";
    EXPECT_EQ(Picker(CColorsPage::IDC_BACKGROUND)->GetSelColor(), SchemeColors(csDark, ccText).clrBack);

    constexpr COLORREF kYellow = RGB(255, 255, 0);
    // The category is selected before the pick, so that yellow goes to the keywords alone.
    SelectCategory(ccKeyword);
    CColorCombo* fore = Picker(CColorsPage::IDC_FOREGROUND);
    Pick(fore, EntryOf(fore, kYellow));
    Press(IDOK);
    EXPECT_EQ(m_pSheet->GetChangeFlags(), unsigned(OCF_COLORING));
    // The scheme stays csDark although one colour no longer matches it.
    EXPECT_EQ(m_pSettings->GetColorScheme(), int(csDark));
    for (int i = 0; i < ccCount; ++i) {
        // The keyword text keeps the yellow picked after the scheme; the other text colours and
        // all backgrounds come from the scheme.
        EXPECT_EQ(m_pSettings->m_foreColors[size_t(i)], i == ccKeyword ? kYellow : SchemeColors(csDark, i).clrFore)
            << "category " << i;
        EXPECT_EQ(m_pSettings->m_backColors[size_t(i)], SchemeColors(csDark, i).clrBack) << "category " << i;
    }

    Open();
    ShowPage(Colors);
    EXPECT_EQ(Scheme()->currentIndex(), int(csDark));
    Pick(Scheme(), csFollowDesktop);
    Press(IDOK);
    EXPECT_EQ(m_pSettings->GetColorScheme(), int(csFollowDesktop));
    // The yellow keyword colour is replaced too, because a scheme overwrites colours that were
    // changed by hand.
    for (int i = 0; i < ccCount; ++i) {
        EXPECT_EQ(m_pSettings->m_foreColors[size_t(i)], CLR_AUTOMATIC) << "category " << i;
        EXPECT_EQ(m_pSettings->m_backColors[size_t(i)], CLR_AUTOMATIC) << "category " << i;
    }
}

// A colour chosen with Other... is stored, and the picker shows it again the next time.
TEST_F(OptionsSheetTest, OtherColourIsStoredAndShownAgain)
{
    constexpr COLORREF kChosen = RGB(10, 20, 30);
    Open();
    ShowPage(Colors);
    SelectCategory(ccComment);
    CColorCombo* back = Picker(CColorsPage::IDC_BACKGROUND);
    // The Other... entry is the last one, which the pick below relies on.
    ASSERT_TRUE(back->IsOtherEntry(back->count() - 1));
    // The colour dialog opens inside the pick and blocks it, so the answer has to be waiting
    // already.
    AnswerModal<QColorDialog>([](QColorDialog* dlg) {
        dlg->setCurrentColor(QColor(10, 20, 30));
        dlg->accept();
    });
    Pick(back, back->count() - 1);
    Press(IDOK);
    EXPECT_EQ(m_pSettings->m_backColors[ccComment], kChosen);

    Open();
    ShowPage(Colors);
    // The new sheet opens on another category, so the comments have to be selected before the
    // picker shows their colour.
    SelectCategory(ccComment);
    EXPECT_EQ(Picker(CColorsPage::IDC_BACKGROUND)->GetSelColor(), kChosen);
}

// The Debugger page shows where the debugger stops by itself and stores what OK leaves there.
TEST_F(OptionsSheetTest, StopOptionsShownAndStoredByOk)
{
    NewSettings();
    // The arguments are die, eval die and warn. All three boxes are switched below, so a value
    // that OK failed to store would keep its old state and be noticed.
    m_pSettings->SetStopOptions(true, false, true);
    Open();
    ShowPage(Debugger);
    QCheckBox* pDie = Check(m_pSheet->m_debuggerPage, CDebuggerPage::IDC_STOP_ON_DIE);
    QCheckBox* pEvalDie = Check(m_pSheet->m_debuggerPage, CDebuggerPage::IDC_STOP_ON_EVAL_DIE);
    QCheckBox* pWarn = Check(m_pSheet->m_debuggerPage, CDebuggerPage::IDC_STOP_ON_WARN);
    ASSERT_TRUE(pDie && pEvalDie && pWarn);
    EXPECT_TRUE(pDie->isChecked());
    EXPECT_FALSE(pEvalDie->isChecked());
    EXPECT_TRUE(pWarn->isChecked());
    pDie->setChecked(false);
    pEvalDie->setChecked(true);
    pWarn->setChecked(false);
    Press(IDOK);
    EXPECT_FALSE(m_pSettings->GetStopOnDie());
    EXPECT_TRUE(m_pSettings->GetStopOnEvalDie());
    EXPECT_FALSE(m_pSettings->GetStopOnWarn());
}

// The Debugger page shows whether forked children get a window of their own (the second entry)
// or run free (the first), and OK stores the choice.
TEST_F(OptionsSheetTest, FollowForksShownAndStoredByOk)
{
    // Both starting values are tried, so the second entry is checked as shown and as chosen.
    for (bool bFollow : {true, false}) {
        NewSettings();
        m_pSettings->SetFollowForks(bFollow);
        Open();
        ShowPage(Debugger);
        auto* pBox = qobject_cast<QComboBox*>(Item(m_pSheet->m_debuggerPage, CDebuggerPage::IDC_FOLLOW_FORKS));
        ASSERT_TRUE(pBox);
        ASSERT_EQ(pBox->count(), 2);
        EXPECT_EQ(pBox->currentIndex(), bFollow ? 1 : 0);
        // Unlike the colour pickers, this box needs no activated signal: changing its index is
        // enough for OK to store the choice.
        pBox->setCurrentIndex(bFollow ? 0 : 1);
        Press(IDOK);
        EXPECT_EQ(m_pSettings->GetFollowForks(), !bFollow);
    }
}
