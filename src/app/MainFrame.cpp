// The main frame: actions from the command table, menus, tool bar, status panes, routing,
// command-UI updates when the user acts or the debugger's state changes, placement and layout,
// the Output pane and the Recent runs menu.
#include "app/MainFrame.h"
#include "app/CommandTable.h"
#include "platform/Document.h"
#include "platform/Events.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "res/Resource.h"
#include "dialogs/FindDlg.h"
#include "dialogs/FindInScript.h"
#include "settings/Settings.h"
#include "ui/WndUtil.h"
#include "views/ScriptView.h"
#include "views/CallStackBar.h"
#include "views/ExprBar.h"
#include "views/MainStatusBar.h"
#include "views/OutputPane.h"
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QLineEdit>
#include <QStatusBar>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QTimer>
#include <QToolBar>

namespace {
// Stored in the profile: change both sides.
constexpr char kFrameSection[] = "MainFrame";
constexpr char kBarStateKey[] = "BarState";
constexpr int kBarStateVersion = 1;
constexpr UINT kIdleMessage = 0xE001;
constexpr int kStateDelayMs = 40;   // the state pane and the actions follow changes this much later
constexpr int kRecentTextLength = 70;   // characters of a Recent runs item before it is cut

QString PromptOf(UINT nID)
{
    const QString s = LoadQString(nID);
    return s.section(u'\n', 0, 0);
}
QString TipOf(UINT nID)
{
    const QString s = LoadQString(nID);
    return s.contains(u'\n') ? s.section(u'\n', 1) : QString();
}
}

CMainFrame::CMainFrame(CCmdTarget* pApp) : m_pApp(pApp)
{
    setObjectName(QStringLiteral("MainFrame"));
    setWindowTitle(QCoreApplication::applicationName());
    m_pRouter = std::make_unique<CCommandRouter>([this] {
        CDocument* doc = GetActiveDocument();
        return std::vector<CCmdTarget*>{m_pRunTarget, m_pActiveView, doc, this, m_pApp};
    });
    m_stateTimer.setSingleShot(true);
    m_stateTimer.setInterval(kStateDelayMs);
    connect(&m_stateTimer, &QTimer::timeout, this, [this] { ShowDebuggerState(); });
    m_updateTimer.setSingleShot(true);
    m_updateTimer.setInterval(kStateDelayMs);
    connect(&m_updateTimer, &QTimer::timeout, this, [this] { UpdateAllCommands(); });
    m_runStateTimer.setSingleShot(true);
    m_runStateTimer.setInterval(kStateDelayMs);
    connect(&m_runStateTimer, &QTimer::timeout, this, [this] {
        const std::function<void()> fnShown = std::move(m_fnLaterShown);
        ShowRunState(m_strLaterState, m_strLaterSentence);
        if (fnShown)
            fnShown();
    });
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    CreateBars();
    RegisterFindCommands();

    OnCommand(ID_VIEW_TOOLBAR, [this] { m_pToolBar->setVisible(!m_pToolBar->isVisible()); });
    OnUpdateCommand(ID_VIEW_TOOLBAR, [this](CCmdUI* ui) { ui->SetCheck(m_pToolBar->isVisible()); });
    OnCommand(ID_VIEW_STATUS_BAR, [this] { statusBar()->setVisible(!statusBar()->isVisible()); });
    OnUpdateCommand(ID_VIEW_STATUS_BAR, [this](CCmdUI* ui) { ui->SetCheck(statusBar()->isVisible()); });

    // The user's input may change what can be done: update after it, coalesced.
    connect(qApp, &QApplication::focusChanged, this, [this] { ScheduleUpdate(); });
    AfxSetMainFrame(this);
}

CMainFrame::~CMainFrame()
{
    // The bars and panes go after the timers: the focus they give up must update nothing.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void CMainFrame::CreateActions()
{
    for (const CommandInfo& c : FrameCommands()) {
        if (m_actions.count(c.nID))
            continue;
        auto* a = new QAction(QString::fromUtf8(c.text), this);
        if (c.standardKey != QKeySequence::UnknownKey)
            a->setShortcuts(c.standardKey);
        else if (c.shortcut)
            a->setShortcut(QKeySequence(QString::fromLatin1(c.shortcut)));
        if (c.icon)
            a->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(c.icon))));
        a->setStatusTip(PromptOf(c.nID));
        a->setShortcutContext(Qt::WindowShortcut);
        const UINT id = c.nID;
        m_actions[id] = a;
        ShowKeyInTip(id);
        connect(a, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
        addAction(a);   // shortcuts work while the tool bar or menu bar is hidden
    }
}

void CMainFrame::ShowKeyInTip(UINT nID)
{
    QAction* a = GetAction(nID);
    const QString tip = TipOf(nID);
    if (!a || tip.isEmpty())
        return;
    a->setToolTip(a->shortcut().isEmpty() ? tip
                  : QStringLiteral("%1 (%2)").arg(tip, a->shortcut().toString(QKeySequence::NativeText)));
}

void CMainFrame::SetActionKey(UINT nID, const QKeySequence& key)
{
    if (QAction* a = GetAction(nID)) {
        a->setShortcut(key);
        ShowKeyInTip(nID);
    }
}

void CMainFrame::GiveQuitKeyToStop(bool bStop)
{
    const QKeySequence key(QStringLiteral("Shift+F5"));
    SetActionKey(ID_DEBUG_QUIT, bStop ? QKeySequence() : key);
    SetActionKey(ID_DEBUG_STOP, bStop ? key : QKeySequence());
}

void CMainFrame::CreateMenus()
{
    std::map<std::string, QMenu*> menus;
    const char* order[] = {"File", "Edit", "View", "Debug", "Tools", "Help"};
    const char* titles[] = {"&File", "&Edit", "&View", "&Debug", "&Tools", "&Help"};
    for (size_t i = 0; i < std::size(order); ++i) {
        QMenu* m = menuBar()->addMenu(QString::fromLatin1(titles[i]));
        m->setObjectName(QString::fromLatin1(order[i]));
        menus[order[i]] = m;
        connect(m, &QMenu::aboutToShow, this, [this] { UpdateAllCommands(); });
        if (order[i] == std::string("Tools"))
            connect(m, &QMenu::aboutToShow, this, [this] { UpdateToolsMenu(); });
    }
    for (const CommandInfo& c : FrameCommands()) {
        QMenu* m = menus[c.menu];
        if (c.bSeparatorBefore && !m->isEmpty())
            m->addSeparator();
        m->addAction(m_actions[c.nID]);
    }
    m_pToolsMenu = menus["Tools"];
    // File > Recent runs, after Debug script; filled from the run history when it opens.
    QMenu* pFile = menus["File"];
    const QList<QAction*> fileItems = pFile->actions();
    const qsizetype nAfter = fileItems.indexOf(m_actions[ID_FILE_DEBUG_SCRIPT]) + 1;
    m_pRecentMenu = new QMenu(QStringLiteral("Recent &runs"), pFile);
    m_pRecentMenu->setObjectName(QStringLiteral("RecentRuns"));
    pFile->insertMenu(fileItems.value(nAfter), m_pRecentMenu);
    connect(m_pRecentMenu, &QMenu::aboutToShow, this, [this] { UpdateRecentRunsMenu(); });
    UpdateRecentRunsMenu();
    // Where the user's tools go: the tool list replaces this item with its tools (or shows it
    // grayed when there are none).
    QAction* placeholder = new QAction(QStringLiteral("(no tools)"), m_pToolsMenu);
    placeholder->setEnabled(false);
    SetCommandId(placeholder, ID_TOOL_FIRST);
    m_pToolsMenu->insertAction(m_pToolsMenu->actions().value(0), placeholder);
}

void CMainFrame::UpdateToolsMenu()
{
    const QList<QAction*> items = m_pToolsMenu->actions();
    int index = 0;
    for (int i = 0; i < items.size(); ++i) {
        const UINT id = GetCommandId(items[i]);
        if (id >= ID_TOOL_FIRST && id <= ID_TOOL_LAST) {
            index = i;
            break;
        }
    }
    CCmdUI ui;
    ui.m_nID = ID_TOOL_FIRST;
    ui.m_pMenu = m_pToolsMenu;
    ui.m_nIndex = UINT(index);
    m_pRouter->Update(&ui);
}

void CMainFrame::UpdateRecentRunsMenu()
{
    m_pRecentMenu->clear();
    CSettings* pSettings = GetAppSettings();
    const int nRuns = pSettings ? std::min(pSettings->GetRunHistory().GetCount(), CRunHistory::RecentRuns) : 0;
    for (int i = 0; i < nRuns; ++i) {
        const CRunSettings& run = pSettings->GetRunHistory().Get(i);
        QString text = QFileInfo(run.strProgram).fileName();
        if (!run.arguments.isEmpty())
            text += u' ' + CRunSettings::JoinArguments(run.arguments);
        if (text.size() > kRecentTextLength)
            text = text.left(kRecentTextLength - 1) + QChar(0x2026);
        text.replace(u'&', QStringLiteral("&&"));
        QAction* a = m_pRecentMenu->addAction(QStringLiteral("&%1 %2").arg((i + 1) % 10).arg(text));
        const UINT id = ID_FILE_RECENT_RUN_FIRST + UINT(i);
        SetCommandId(a, id);
        a->setStatusTip(QStringLiteral("%1 %2").arg(PromptOf(ID_FILE_RECENT_RUN_FIRST), run.ScriptPath()));
        connect(a, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
        CCmdUI ui;
        ui.m_nID = id;
        ui.m_pAction = a;
        m_pRouter->Update(&ui);
    }
    if (nRuns == 0)
        m_pRecentMenu->addAction(QStringLiteral("(none)"))->setEnabled(false);
}

CScriptView* CMainFrame::GetScriptView() const { return dynamic_cast<CScriptView*>(m_pActiveView); }

CFindScope CMainFrame::FindScope() const
{
    CFindScope scope;
    CScriptView* view = GetScriptView();
    if (!view)
        return scope;
    scope.nLineCount = view->GetLineCount();
    scope.nCurLine = std::max(0, view->GetCurrentLine());
    scope.fnLineText = [view](int i) {
        std::string text;
        view->GetLineText(i, text);
        return text;
    };
    scope.fnSetCurrentLine = [view](int i) { view->SetCurrentLine(i); };
    return scope;
}

void CMainFrame::RegisterFindCommands()
{
    OnCommand(ID_EDIT_FIND, [this] { OnEditFind(this, m_pFindDlg, [this] { return FindScope(); }); });
    OnCommand(ID_EDIT_FIND_NEXT, [this] { FindAgain(this, FindScope(), true); });
    OnCommand(ID_EDIT_FIND_PREV, [this] { FindAgain(this, FindScope(), false); });
    auto canFind = [this](CCmdUI* ui) {
        CScriptView* view = GetScriptView();
        ui->Enable(view && view->GetLineCount() > 0);
    };
    OnUpdateCommand(ID_EDIT_FIND, canFind);
    OnUpdateCommand(ID_EDIT_FIND_NEXT, canFind);
    OnUpdateCommand(ID_EDIT_FIND_PREV, canFind);
}

void CMainFrame::CreateToolBar()
{
    m_pToolBar = addToolBar(LoadQString(50071));
    m_pToolBar->setObjectName(QStringLiteral("ToolBar"));
    m_pToolBar->setMovable(true);
    for (UINT id : ToolBarCommands()) {
        if (id == 0)
            m_pToolBar->addSeparator();
        else
            m_pToolBar->addAction(m_actions[id]);
    }
}

void CMainFrame::CreateStatusBar()
{
    m_pStatusBar = new CMainStatusBar(this);
    setStatusBar(m_pStatusBar);
    m_pStatusBar->SetPaneText(0, LoadQString(kIdleMessage));
}

bool CMainFrame::CreateBars()
{
    m_pBars[0] = std::make_unique<CWatchBar>();
    m_pBars[1] = std::make_unique<CAutoBar>();
    m_pBars[2] = std::make_unique<CGlobalBar>();
    for (auto& bar : m_pBars) {
        if (!bar->Create(this))
            return false;
        const UINT id = bar->GetBarId();
        OnCommand(id, [this, id] {
            CExprBar* b = GetBar(id);
            b->setVisible(!b->isVisible());
        });
        OnUpdateCommand(id, [this, id](CCmdUI* ui) { ui->SetCheck(GetBar(id)->isVisible()); });
    }
    m_pOutput = std::make_unique<COutputPane>();
    if (!m_pOutput->Create(this, ID_VIEW_OUTPUT_BAR))
        return false;
    OnCommand(ID_VIEW_OUTPUT_BAR, [this] { m_pOutput->setVisible(!m_pOutput->isVisible()); });
    OnUpdateCommand(ID_VIEW_OUTPUT_BAR, [this](CCmdUI* ui) { ui->SetCheck(m_pOutput->isVisible()); });
    m_pCallStack = std::make_unique<CCallStackBar>();
    if (!m_pCallStack->Create(this))
        return false;
    OnCommand(ID_VIEW_CALL_STACK_BAR, [this] { m_pCallStack->setVisible(!m_pCallStack->isVisible()); });
    OnUpdateCommand(ID_VIEW_CALL_STACK_BAR, [this](CCmdUI* ui) { ui->SetCheck(m_pCallStack->isVisible()); });
    addDockWidget(Qt::BottomDockWidgetArea, m_pBars[0].get());
    splitDockWidget(m_pBars[0].get(), m_pBars[1].get(), Qt::Horizontal);
    splitDockWidget(m_pBars[1].get(), m_pBars[2].get(), Qt::Horizontal);
    splitDockWidget(m_pBars[2].get(), m_pOutput.get(), Qt::Horizontal);
    splitDockWidget(m_pBars[2].get(), m_pCallStack.get(), Qt::Horizontal);
    m_pCallStack->hide();
    resizeDocks({m_pBars[0].get()}, {150}, Qt::Vertical);
    return true;
}

CExprBar* CMainFrame::GetBar(UINT nBarId) const
{
    for (const auto& bar : m_pBars)
        if (bar && bar->GetBarId() == nBarId)
            return bar.get();
    return nullptr;
}

void CMainFrame::SetScriptView(QWidget* pWidget, CView* pView)
{
    // The script pane with the run's strip above it.
    auto* pCentral = new QWidget;
    auto* pLayout = new QVBoxLayout(pCentral);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    // A read-only line without a frame, in the colours of a tip: its text can be selected, and
    // its size does not follow its text, so a new sentence at each stop repaints the strip only
    // (a label's would lay out the whole window again, and lay out its text to do so).
    m_pRunStrip = new QLineEdit;
    m_pRunStrip->setObjectName(QStringLiteral("runStrip"));
    m_pRunStrip->setReadOnly(true);
    m_pRunStrip->setFrame(false);
    m_pRunStrip->setFocusPolicy(Qt::ClickFocus);
    QPalette tip = m_pRunStrip->palette();
    tip.setColor(QPalette::Base, tip.color(QPalette::ToolTipBase));
    tip.setColor(QPalette::Text, tip.color(QPalette::ToolTipText));
    m_pRunStrip->setPalette(tip);
    m_pRunStrip->setTextMargins(3, 3, 3, 3);
    QFont bold = m_pRunStrip->font();
    bold.setBold(true);
    m_pRunStrip->setFont(bold);
    m_pRunStrip->hide();
    pLayout->addWidget(m_pRunStrip);
    // A die's or a warning's message in full: read-only, selectable, a few lines high and
    // scrolled beyond them.
    m_pRunMessage = new QPlainTextEdit;
    m_pRunMessage->setObjectName(QStringLiteral("runMessage"));
    m_pRunMessage->setReadOnly(true);
    m_pRunMessage->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_pRunMessage->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_pRunMessage->setMaximumHeight(m_pRunMessage->fontMetrics().lineSpacing() * 6
                                    + 2 * m_pRunMessage->frameWidth()
                                    + int(m_pRunMessage->document()->documentMargin() * 2));
    m_pRunMessage->hide();
    pLayout->addWidget(m_pRunMessage);
    pLayout->addWidget(pWidget, 1);
    setCentralWidget(pCentral);
    m_pActiveView = pView;
    ScheduleUpdate();
}

CDocument* CMainFrame::GetActiveDocument() const
{
    return m_pActiveView ? m_pActiveView->GetDocument() : nullptr;
}

void CMainFrame::SetLinePane(int nLine)
{
    // The script pane tells its caret line whenever it counts its lines.
    if (nLine == m_nLinePane)
        return;
    m_nLinePane = nLine;
    m_pStatusBar->SetPaneText(1, nLine >= 0 ? FormatString1(50068, QString::number(nLine + 1)) : QString());
}

void CMainFrame::SetDebuggerState(bool bBusy)
{
    // Busy is shown a moment later: a step that is fetched and answered within that time never
    // flips the pane and the tool bar to busy and back (no flicker, and no repaint in the middle
    // of the exchange with the debugger).
    m_bBusyState = bBusy;
    if (!bBusy) {
        // Free again: the pane and the actions follow now, so the window is ready for the next
        // command at once, not a moment later. (A quick step that is free again before the busy
        // state was shown never flips the pane.)
        m_stateTimer.stop();
        ShowDebuggerState();
        if (m_bUpdatePending)
            UpdateAllCommands();
        return;
    }
    if (!m_stateTimer.isActive())
        m_stateTimer.start();
}

void CMainFrame::ShowRunState(const QString& strState, const QString& strSentence,
                              const QString& strMessage)
{
    m_runStateTimer.stop();
    m_fnLaterShown = nullptr;
    m_strRunState = strState;
    if (m_pRunStrip) {
        if (m_pRunStrip->text() != strSentence) {
            m_pRunStrip->setText(strSentence);
            m_pRunStrip->home(false);   // the start of a long sentence, not its end
        }
        m_pRunStrip->setVisible(!strSentence.isEmpty());
    }
    if (m_pRunMessage && m_pRunMessage->toPlainText() != strMessage) {
        m_pRunMessage->setPlainText(strMessage);
        m_pRunMessage->setVisible(!strMessage.isEmpty());
    }
    ShowDebuggerState();
    // What can be done may follow the state (and, at a stop, its line): the actions follow as
    // ShowDebuggerState says, also when the pane's word stays the same.
    ScheduleUpdate();
}

void CMainFrame::ShowRunStateLater(const QString& strState, const QString& strSentence,
                                   std::function<void()> fnShown)
{
    // Like the busy state: a step that is taken and stops again within that time never shows
    // the script running (no flicker of the strip, the pane and the lists, and no repaint in
    // the middle of the exchange with the debugger).
    m_strLaterState = strState;
    m_strLaterSentence = strSentence;
    m_fnLaterShown = std::move(fnShown);
    if (!m_runStateTimer.isActive())
        m_runStateTimer.start();
}

QString CMainFrame::GetRunSentence() const
{
    return m_pRunStrip && !m_pRunStrip->isHidden() ? m_pRunStrip->text() : QString();
}

QString CMainFrame::GetRunMessage() const
{
    return m_pRunMessage && !m_pRunMessage->isHidden() ? m_pRunMessage->toPlainText() : QString();
}


void CMainFrame::ShowDebuggerState()
{
    const QString text = m_bBusyState ? LoadQString(50060)
                       : m_strRunState.isEmpty() ? LoadQString(50059) : m_strRunState;
    if (m_pStatusBar->GetPaneText(2) != text) {
        m_pStatusBar->SetPaneText(2, text);
        // The actions follow a busy state a moment later (see SetDebuggerState), a free one as
        // soon as the channel is free again: at once from there, else once the document has
        // applied the whole stop (it then says the channel is free) or a moment later.
        ScheduleUpdate();
    }
}

void CMainFrame::ShowBusyMessage(UINT nID)
{
    m_pStatusBar->SetPaneText(0, LoadQString(nID));
    m_bBusyMessage = true;
}

void CMainFrame::ShowMessageText(const QString& strText)
{
    m_pStatusBar->SetPaneText(0, strText);
    m_bBusyMessage = true;
}

void CMainFrame::ClearBusyMessage()
{
    if (!m_bBusyMessage)
        return;
    m_pStatusBar->SetPaneText(0, LoadQString(kIdleMessage));
    m_bBusyMessage = false;
}

QString CMainFrame::GetPaneText(int nPane) const
{
    return m_pStatusBar->GetPaneText(nPane);
}

bool CMainFrame::ExecuteCommand(UINT nID)
{
    const bool handled = m_pRouter->Execute(nID);
    ScheduleUpdate();
    return handled;
}

void CMainFrame::UpdateCommand(CCmdUI* pUI) { m_pRouter->Update(pUI); }

QAction* CMainFrame::GetAction(UINT nID) const
{
    auto it = m_actions.find(nID);
    return it == m_actions.end() ? nullptr : it->second;
}

void CMainFrame::UpdateAllCommands()
{
    m_bUpdatePending = false;
    m_updateTimer.stop();
    const std::vector<CCmdTarget*> chain = m_pRouter->GetChain();
    for (auto& [id, action] : m_actions) {
        CCmdUI ui;
        ui.m_nID = id;
        ui.m_pAction = action;
        m_pRouter->Update(&ui, chain);
    }
}

void CMainFrame::ScheduleUpdate()
{
    if (m_bUpdatePending)
        return;
    m_bUpdatePending = true;
    // A little later, like the state pane: a quick step's busy and free states then cost one
    // update of the actions after the exchange instead of repaints in the middle of it.
    m_updateTimer.start();
}

bool CMainFrame::event(QEvent* e)
{
    if (CMessageEvent::MessageOf(e) == WM_COMMAND) {
        ExecuteCommand(UINT(static_cast<CMessageEvent*>(e)->m_wParam));
        return true;
    }
    return CFrameWnd::event(e);
}

void CMainFrame::SaveState()
{
    if (m_bStateSaved)
        return;
    m_bStateSaved = true;
    if (CSettings* s = GetAppSettings())
        s->SaveMainWindow(normalGeometry().isValid() ? normalGeometry() : geometry(), windowState());
    WriteProfileString(kFrameSection, kBarStateKey, saveState(kBarStateVersion).toBase64().toStdString());
}

bool CMainFrame::RestoreState()
{
    const std::string bars = GetProfileString(kFrameSection, kBarStateKey);
    if (!bars.empty())
        restoreState(QByteArray::fromBase64(QByteArray::fromStdString(bars)), kBarStateVersion);
    // No layout stored yet: the output's lines are wider than the lists' names, so the Output
    // pane gets as much of the width as two lists.
    auto shareBottom = [this, bDefault = bars.empty()] {
        if (bDefault)
            resizeDocks({m_pBars[0].get(), m_pBars[1].get(), m_pBars[2].get(), m_pOutput.get()},
                        {width() / 5, width() / 5, width() / 5, width() * 2 / 5}, Qt::Horizontal);
    };
    CSettings* s = GetAppSettings();
    QRect normal;
    bool bMaximized = false;
    if (!s || !s->RestoreMainWindow(normal, bMaximized)) {
        // Nothing stored yet: a size that shows a page of the script above the three lists.
        const QRect avail = screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 800);
        resize(std::min(1100, avail.width() * 9 / 10), std::min(760, avail.height() * 9 / 10));
        shareBottom();
        return false;
    }
    if (normal.isValid())
        setGeometry(normal);
    if (bMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    shareBottom();
    return true;
}

void CMainFrame::closeEvent(QCloseEvent* e)
{
    if (m_fnCanClose && !m_fnCanClose()) {
        e->ignore();
        return;
    }
    SaveState();
    e->accept();
    if (m_fnClosed)
        m_fnClosed();
}
