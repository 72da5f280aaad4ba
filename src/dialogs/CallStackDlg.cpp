// CCallStackDlg: unpacking the three lists, the rows, the default button and Go to. File names
// arrive as their bytes: a row shows them with control characters escaped, Go to matches the bytes.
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
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr UINT IDS_FRAME_ROW = 50034;   // frame text, file, line

// The row format with %1, %2 and %3 replaced in one pass, so a replacement is never searched.
std::string FormatRow(const std::string& strFormat, const std::string* args)
{
    std::string out;
    for (size_t i = 0; i < strFormat.size(); ++i) {
        const char c = i + 1 < strFormat.size() ? strFormat[i + 1] : '\0';
        if (strFormat[i] == '%' && c >= '1' && c <= '3') {
            out += args[c - '1'];
            ++i;
        } else {
            out += strFormat[i];
        }
    }
    return out;
}

// A file name as a row shows it: tab, LF and CR as \t, \n and \r, the other control characters
// as \x{hh}, as the debugger writes value texts; all other bytes as they are.
std::string DisplayName(const std::string& strName)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (const char c : strName) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (b < 0x20 || b == 0x7f)
            out += std::string("\\x{") + hex[b >> 4] + hex[b & 0xf] + "}";
        else
            out += c;
    }
    return out;
}

const std::string& PieceAt(const std::vector<std::string>& list, int i)
{
    static const std::string empty;
    return i < int(list.size()) ? list[size_t(i)] : empty;
}
}

std::vector<std::string> UnpackCallStackList(const std::string& strPacked)
{
    std::vector<std::string> pieces;
    RegSplit(strPacked, ListSeparatorRegExp()).AppendTexts(strPacked, pieces);
    if (!pieces.empty())
        pieces.pop_back();
    return pieces;
}

CCallStackDlg::CCallStackDlg(const CPath& pathScript, const CPath& pathBase, const std::string& strTexts,
                             const std::string& strFiles, const std::string& strLines, QWidget* pParent)
    : CBaseDialog(IDD, pParent), m_pathScript(pathScript), m_pathBase(pathBase),
      m_texts(UnpackCallStackList(strTexts)), m_files(UnpackCallStackList(strFiles)),
      m_lines(UnpackCallStackList(strLines)), m_pFrames(new CLineListBox(this)),
      m_pOk(AddButton(this, IDOK, QStringLiteral("OK"))),
      m_pGoto(AddButton(this, IDC_GOTO, QStringLiteral("&Go to")))
{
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
    if (m_pFrames->GetLineCount() == 0) {
        const std::string strFormat = LoadString(IDS_FRAME_ROW);
        for (int i = 0; i < GetFrameCount(); ++i) {
            const std::string args[3] = {m_texts[size_t(i)], DisplayName(PieceAt(m_files, i)), PieceAt(m_lines, i)};
            m_pFrames->AddLine(FormatRow(strFormat, args));
        }
    }
    OnSelChange();
}

bool CCallStackDlg::event(QEvent* e)
{
    // The frame list reports its notifications as WM_COMMAND (code in the high word).
    if (CMessageEvent::MessageOf(e) == WM_COMMAND) {
        const auto wParam = static_cast<CMessageEvent*>(e)->m_wParam;
        if ((wParam & 0xFFFF) == IDC_FRAMES) {
            const UINT nCode = UINT(wParam >> 16) & 0xFFFF;
            if (nCode == LBN_SELCHANGE)
                OnSelChange();
            else if (nCode == LBN_DBLCLK)
                OnGoTo();
            return true;
        }
    }
    return CBaseDialog::event(e);
}

bool CCallStackDlg::IsScriptFrame(int i) const
{
    return CPath::Resolve(m_pathBase, m_files[size_t(i)]).IsSamePath(m_pathScript);
}

void CCallStackDlg::OnSelChange()
{
    const int i = m_pFrames->GetLineCount() > 0 ? m_pFrames->m_nCurLine : -1;
    if (i < 0 || i >= int(m_files.size())) {
        m_pGoto->setEnabled(false);
        SetDefaultButton(this, m_pOk);
        return;
    }
    m_pGoto->setEnabled(true);
    SetDefaultButton(this, IsScriptFrame(i) ? m_pGoto : m_pOk);
}

void CCallStackDlg::OnGoTo()
{
    const int i = m_pFrames->GetLineCount() > 0 ? m_pFrames->m_nCurLine : -1;
    if (i < 0 || i >= int(m_files.size()) || !IsScriptFrame(i))
        return;
    ParseInteger(PieceAt(m_lines, i), 10, m_nChosenLine);
    EndDialog(IDC_GOTO);
}

int ShowCallStackDialog(const CPath& pathScript, const CPath& pathBase, const std::string& strTexts,
                        const std::string& strFiles, const std::string& strLines)
{
    CModalDialog<CCallStackDlg> dlg(
        new CCallStackDlg(pathScript, pathBase, strTexts, strFiles, strLines, AfxGetMainFrame()));
    const int nResult = dlg->DoModal();
    if (nResult == CCallStackDlg::IDC_GOTO && dlg.IsAlive() && dlg->GetChosenLine() - 1 >= 0)
        MoveScriptViewTo(dlg->GetChosenLine() - 1);
    return nResult;
}
