// CScriptDoc: the line store, how a script gets into it, and its colouring.
#include "doc/ScriptDoc.h"
#include "colour/PerlColorizer.h"
#include "platform/Events.h"
#include "platform/StringTable.h"
#include "res/Resource.h"
#include "settings/Settings.h"
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <cstdio>

namespace {
constexpr UINT IDS_BROWSING_TITLE = 50400;   // after the name of a file the debugger is not in
constexpr UINT IDS_CHILD_TITLE = 50181;      // after the name, in a forked child's window

// The wait cursor for the lifetime of the object, when there is a GUI to show it.
class CWaitCursor {
public:
    CWaitCursor() : m_bShown(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (m_bShown)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~CWaitCursor()
    {
        if (m_bShown)
            QGuiApplication::restoreOverrideCursor();
    }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    bool m_bShown;
};

// Receives the rest of a file's colouring, posted behind the views' update requests (which Qt
// posts at Qt::LowEventPriority), so that the first paint comes first.
class CColourRest : public QObject {
public:
    explicit CColourRest(CScriptDoc* pDoc) : m_pDoc(pDoc) {}
    static QEvent::Type Type()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    static constexpr int kPriority = Qt::LowEventPriority - 1;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != Type())
            return QObject::event(e);
        m_pDoc->FinishColouring();
        return true;
    }

private:
    CScriptDoc* m_pDoc;   // the owner
};

} // namespace

CScriptDoc::CScriptDoc() : m_pColourRest(std::make_unique<CColourRest>(this)) { LoadFileBreakpoints(); }
CScriptDoc::~CScriptDoc()
{
    // Output files the debugger asked for but nobody read (a console command typed in the
    // debugger command dialog) would stay in the temporary directory.
    for (const std::string& strPath : m_tempFiles)
        std::remove(strPath.c_str());
}

void CScriptDoc::GetLineRuns(int nLine, std::vector<uint32_t>& lengths, std::vector<COLORREF>& foregrounds,
                             std::vector<COLORREF>& backgrounds)
{
    if (m_bColourPending && nLine >= m_runs.GetLineCount())
        FinishColouring();
    m_runs.GetLineRuns(nLine, lengths, foregrounds, backgrounds);
}

void CScriptDoc::Colorize()
{
    m_bColourPending = false;
    CWaitCursor wait;
    ColorizeLines(m_lines);
}

void CScriptDoc::FinishColouring()
{
    if (m_bColourPending)
        Colorize();
}

bool CScriptDoc::ColorizeLines(const CLineStore& lines)
{
    m_runs.Clear();
    const CSettings* pSettings = GetAppSettings();
    if (!pSettings || !pSettings->GetSyntaxColoring())
        return false;
    ColorTable fore, back;
    for (int i = 0; i < ccCount; ++i) {
        fore[size_t(i)] = pSettings->GetShownForeColor(i);
        back[size_t(i)] = pSettings->GetShownBackColor(i);
    }
    CPerlColorizer colorizer;
    colorizer.SetColors(fore, back);
    for (int i = 0; i < pSettings->GetKeywordCount(); ++i)
        colorizer.AddKeyword(pSettings->GetKeyword(i));
    colorizer.Colorize(lines, m_runs);
    return true;
}

void CScriptDoc::SetScriptName(const std::string& strName)
{
    if (strName == m_strScriptName && IsShowingExecutionFile())
        return;
    m_strScriptName = strName;
    LoadShownFile(strName);
}

void CScriptDoc::LoadShownFile(const std::string& strName)
{
    m_strShownName = strName;
    CSettings* pSettings = GetAppSettings();
    if (pSettings)
        pSettings->SaveFileState();
    m_lines.Clear();
    m_categories.Invalidate(0);
    m_bColourPending = false;

    const CPath resolved = CPath::Resolve(m_pathBase, m_strShownName);
    if (!resolved.IsEmpty() && resolved.IsFile() && m_lines.ReadFile(resolved.GetString())) {
        m_pathFile = resolved;
        // The colourer goes from the top, so the runs of the first lines alone are theirs in the
        // whole file: those are coloured for the first paint and the rest after it.
        if (GetLineCount() <= kFirstColouredLines) {
            Colorize();
        } else {
            CLineStore first;
            for (int i = 0; i < kFirstColouredLines; ++i)
                first.AppendLine(m_lines.GetLine(i));
            m_bColourPending = ColorizeLines(first);
            if (m_bColourPending)
                QCoreApplication::postEvent(m_pColourRest.get(), new QEvent(CColourRest::Type()),
                                            CColourRest::kPriority);
        }
        if (pSettings)
            pSettings->LoadFileState(m_pathFile.GetString(), GetLineCount());
        m_bReady = false;
        PostFollowUp(ID_SCRIPT_LOADED);
    } else {
        m_pathFile.Empty();
        PostFollowUp(ID_SCRIPT_LOAD_FAILED);
    }
    // A file the user went to says so in the title: the debugger stands elsewhere.
    std::string strTitle = m_strShownName;
    // A forked child's window says whose it is: its parent's window shows the same script.
    const CChannelSession& session = GetSession();
    if (session.nParent >= 0 && session.nPid >= 0)
        strTitle += FormatString1(IDS_CHILD_TITLE, QString::number(session.nPid)).toStdString();
    SetTitle(IsShowingExecutionFile() ? strTitle : strTitle + LoadString(IDS_BROWSING_TITLE));
    UpdateAllViews(nullptr, HINT_NEW_TEXT);
}

void CScriptDoc::SetLineCount(int nCount)
{
    m_categories.Invalidate(std::min(nCount, GetLineCount()));
    m_lines.SetLineCount(nCount);
}

void CScriptDoc::SetLineText(int nLine, const std::string& strText)
{
    if (nLine < 1 || nLine > GetLineCount())
        return;
    m_lines.SetLine(nLine - 1, strText);
    m_categories.Invalidate(nLine - 1);
    if (nLine == GetLineCount()) {
        Colorize();
        UpdateAllViews(nullptr, HINT_NEW_TEXT);
        // The lines of the debugger's file came after its stop: the views go to its line now.
        if (IsShowingExecutionFile() && m_nCurrentLine > 0)
            UpdateAllViews(nullptr, HINT_CURRENT_LINE);
    }
}

void CScriptDoc::SetBaseDirectory(const std::string& strPath)
{
    if (strPath.empty())
        m_pathBase.Empty();
    else
        m_pathBase = CPath(strPath);
}

void CScriptDoc::PostFollowUp(unsigned nID) const
{
    if (m_pFollowUpTarget)
        QCoreApplication::postEvent(m_pFollowUpTarget, new CCommandEvent(nID));
}
