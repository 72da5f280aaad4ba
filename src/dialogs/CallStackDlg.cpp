// CCallStackDlg: the rows (CCallFrames), the default button and Go to, which chooses the frame.
// File names arrive as their bytes: a row shows them with control characters escaped, Go to
// matches the bytes.
#include "dialogs/CallStackDlg.h"
#include "dialogs/DebugDialogLayout.h"
#include "dialogs/ScriptViewAccess.h"
#include "platform/Events.h"
#include "ui/FrameWnd.h"
#include "platform/StringTable.h"
#include "text/RegExpOps.h"
#include "text/StringOps.h"
#include "settings/Settings.h"
#include "ui/WndUtil.h"
#include "views/LineListBox.h"
#include "doc/ScriptDoc.h"
#include <QApplication>
#include <QTimer>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Lets the packed lists differ in length: an index past the end gives a static empty string, so
// the returned reference stays valid. The index must not be negative.
const std::string& PieceAt(const std::vector<std::string>& list, int i)
{
    static const std::string empty;
    return i < int(list.size()) ? list[size_t(i)] : empty;
}
}

// The lists are unpacked here as well as handed to m_frames: m_frames supplies the row text, while
// m_files and m_lines keep the raw pieces that IsScriptFrame and OnGoTo work on.
CCallStackDlg::CCallStackDlg(const CPath& pathScript, const CPath& pathBase, const std::string& strTexts,
                             const std::string& strFiles, const std::string& strLines, QWidget* pParent)
    : CBaseDialog(IDD, pParent), m_pathScript(pathScript), m_pathBase(pathBase),
      m_texts(UnpackCallStackList(strTexts)), m_files(UnpackCallStackList(strFiles)),
      m_lines(UnpackCallStackList(strLines)), m_pFrames(new CLineListBox(this)),
      m_pOk(AddButton(this, IDOK, QStringLiteral("OK"))),
      m_pGoto(AddButton(this, IDC_GOTO, QStringLiteral("&Go to")))
{
    m_frames.Set(strTexts, strFiles, strLines);
    SetHelpFeatures(HF_ALL);
    setWindowTitle(QStringLiteral("Call Stack"));
    SetCtrlId(m_pFrames, IDC_FRAMES);
    m_pFrames->setMinimumSize(480, 200);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_pGoto);
    buttons->addWidget(m_pOk);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pFrames, 1);
    layout->addLayout(buttons);
    OnCommand(IDC_GOTO, [this] { OnGoTo(); });
}

void CCallStackDlg::OnInitDialog()
{
    if (CSettings* pSettings = GetAppSettings(); pSettings && pSettings->GetFont(1))
        m_pFrames->SetViewFont(pSettings->GetFont(1)->ToQFont());
    // Rows are added only to an empty list, so a second initialisation does not double them.
    if (m_pFrames->GetLineCount() == 0)
        for (int i = 0; i < m_frames.GetCount(); ++i)
            m_pFrames->AddLine(m_frames.GetRowText(i));
    // Sets the buttons for the starting row, without waiting for a selection notification.
    OnSelChange();
}

bool CCallStackDlg::event(QEvent* e)
{
    // The frame list reports its notifications as WM_COMMAND (code in the high word).
    if (CMessageEvent::MessageOf(e) == WM_COMMAND) {
        // The cast relies on MessageOf having just identified the event as WM_COMMAND.
        const auto wParam = static_cast<CMessageEvent*>(e)->m_wParam;
        if ((wParam & 0xFFFF) == IDC_FRAMES) {
            const UINT nCode = UINT(wParam >> 16) & 0xFFFF;
            if (nCode == LBN_SELCHANGE)
                OnSelChange();
            else if (nCode == LBN_DBLCLK)
                OnGoTo();
            // Notifications of the frame list end here, including codes that are not handled
            // above; other controls' commands go on to the base class.
            return true;
        }
    }
    return CBaseDialog::event(e);
}

// i must be a valid index of m_files, which callers check first. A relative file name is resolved
// against m_pathBase before the comparison, so it can still match the script's path.
bool CCallStackDlg::IsScriptFrame(int i) const
{
    return CPath::Resolve(m_pathBase, m_files[size_t(i)]).IsSamePath(m_pathScript);
}

void CCallStackDlg::OnSelChange()
{
    // The current line counts only when the list has rows; -1 stands for no frame.
    const int i = m_pFrames->GetLineCount() > 0 ? m_pFrames->m_nCurLine : -1;
    if (i < 0 || i >= int(m_files.size())) {
        m_pGoto->setEnabled(false);
        SetDefaultButton(this, m_pOk);
        return;
    }
    m_pGoto->setEnabled(true);
    // Enter therefore jumps only for a frame of the script and otherwise just closes the dialog.
    SetDefaultButton(this, IsScriptFrame(i) ? m_pGoto : m_pOk);
}

void CCallStackDlg::OnGoTo()
{
    const int i = m_pFrames->GetLineCount() > 0 ? m_pFrames->m_nCurLine : -1;
    if (i < 0 || i >= GetFrameCount())
        return;
    m_nChosenFrame = i;
    // A frame of another file leaves m_nChosenLine at 0, so ShowCallStackDialog selects the frame
    // without moving the script view.
    if (i < int(m_files.size()) && IsScriptFrame(i))
        ParseInteger(PieceAt(m_lines, i), 10, m_nChosenLine);
    EndDialog(IDC_GOTO);
}

int ShowCallStackDialog(const CPath& pathScript, const CPath& pathBase, const std::string& strTexts,
                        const std::string& strFiles, const std::string& strLines)
{
    CModalDialog<CCallStackDlg> dlg(
        new CCallStackDlg(pathScript, pathBase, strTexts, strFiles, strLines, AfxGetMainFrame()));
    const int nResult = dlg->DoModal();
    if (nResult != CCallStackDlg::IDC_GOTO || !dlg.IsAlive())
        return nResult;
    // The chosen line is 1-based and the view's is 0-based: 12 moves to 11, while 0 gives -1 and
    // is skipped.
    if (dlg->GetChosenLine() - 1 >= 0)
        MoveScriptViewTo(dlg->GetChosenLine() - 1);
    // The dialog runs inside the debugger's call: "frame N" can only be waited for after it.
    const int nFrame = dlg->GetChosenFrame();
    // The frame number is copied because the dialog is gone when the timer fires. The document is
    // looked up only then, as the main frame or its active document may have changed meanwhile.
    QTimer::singleShot(0, qApp, [nFrame] {
        CFrameWnd* pFrame = AfxGetMainFrame();
        if (auto* pDoc = pFrame ? dynamic_cast<CScriptDoc*>(pFrame->GetActiveDocument()) : nullptr)
            pDoc->SelectFrame(nFrame);
    });
    return nResult;
}
