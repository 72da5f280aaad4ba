// The find dialog built in code, its notifications, and the pane's Find command on top of it.
#include "dialogs/FindDlg.h"
#include "settings/Settings.h"
#include "ui/WndUtil.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Runs a modeless search box and links it to the pane that opened it. OnEditFind creates the
// dialog from the settings store, connects FindMessage and then calls Create, which fills and
// shows it. A press of Find Next or a close goes through Notify, which sets m_nFlags and emits the
// signal; OnFindDialogMessage reads the flags back and either searches or saves the position. The
// pane's rpDlg is the shared state that keeps a second Find command from opening another dialog
// while one is open.
CFindDlg::CFindDlg(QWidget* pOwner) : QDialog(pOwner)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(tr("Find"));

    auto* label = new QLabel(tr("Fi&nd what:"), this);
    m_pFindWhat = new QLineEdit(this);
    label->setBuddy(m_pFindWhat);
    m_pWholeWord = new QCheckBox(tr("Match &whole word only"), this);
    m_pMatchCase = new QCheckBox(tr("Match &case"), this);
    auto* direction = new QGroupBox(tr("Direction"), this);
    m_pUp = new QRadioButton(tr("&Up"), direction);
    m_pDown = new QRadioButton(tr("&Down"), direction);
    auto* dirLayout = new QHBoxLayout(direction);
    dirLayout->addWidget(m_pUp);
    dirLayout->addWidget(m_pDown);
    m_pFindNext = new QPushButton(tr("&Find Next"), this);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    m_pFindNext->setDefault(true);

    SetCtrlId(label, IDC_STATIC);
    SetCtrlId(m_pFindWhat, IDC_FIND_WHAT);
    SetCtrlId(m_pWholeWord, IDC_FIND_WHOLE_WORD);
    SetCtrlId(m_pMatchCase, IDC_FIND_MATCH_CASE);
    SetCtrlId(m_pUp, IDC_FIND_UP);
    SetCtrlId(m_pDown, IDC_FIND_DOWN);
    SetCtrlId(m_pFindNext, 1);   // IDOK
    SetCtrlId(cancel, 2);        // IDCANCEL

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_pFindWhat, 0, 1, 1, 2);
    grid->addWidget(m_pWholeWord, 1, 0, 1, 2);
    grid->addWidget(m_pMatchCase, 2, 0, 1, 2);
    grid->addWidget(direction, 1, 2, 2, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_pFindNext);
    buttons->addWidget(cancel);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 3, 3, 1);

    // Find Next needs a text to look for.
    connect(m_pFindWhat, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_pFindNext->setEnabled(!text.isEmpty()); });
    connect(m_pFindNext, &QPushButton::clicked, this, [this] { Notify(FR_FINDNEXT); });
    connect(cancel, &QPushButton::clicked, this, &CFindDlg::reject);
}

// m_nX and m_nY must be set before this call, because the position is applied here, ahead of
// show().
void CFindDlg::Create(const std::string& strFindWhat, unsigned nFlags)
{
    m_pFindWhat->setText(QString::fromUtf8(strFindWhat.c_str(), qsizetype(strFindWhat.size())));
    m_pFindWhat->selectAll();
    // Setting an empty text on an empty box emits no textChanged, so the button's state has to be
    // set here as well.
    m_pFindNext->setEnabled(!m_pFindWhat->text().isEmpty());
    m_pWholeWord->setChecked(nFlags & FR_WHOLEWORD);
    m_pMatchCase->setChecked(nFlags & FR_MATCHCASE);
    (nFlags & FR_DOWN ? m_pDown : m_pUp)->setChecked(true);
    adjustSize();
    // Only the position is remembered: the size, stacking and activation stay the system's.
    if (m_nX != INT_MAX)
        move(m_nX, m_nY);
    show();
    m_pFindWhat->setFocus();
}

std::string CFindDlg::GetFindString() const { return m_pFindWhat->text().toStdString(); }
bool CFindDlg::SearchDown() const { return m_pDown->isChecked(); }
bool CFindDlg::MatchCase() const { return m_pMatchCase->isChecked(); }
bool CFindDlg::MatchWholeWord() const { return m_pWholeWord->isChecked(); }

void CFindDlg::reject()
{
    // Escape, Cancel and the title bar's close button all end here; tell the owner once.
    if (!IsTerminating())
        Notify(FR_DIALOGTERM);
    // The base call comes after the notification so that the owner can still read the dialog's
    // position; with WA_DeleteOnClose it also schedules the deletion.
    QDialog::reject();
}

void CFindDlg::Notify(unsigned nWhat)
{
    // Set before the signal, since the receiver asks FindNext() or IsTerminating() during the
    // emit. Find Next is cleared afterwards, while FR_DIALOGTERM stays set so that a repeated
    // reject() does not notify again.
    m_nFlags = nWhat;
    Q_EMIT FindMessage(this);
    if (nWhat == FR_FINDNEXT)
        m_nFlags = 0;
}

void OnEditFind(QWidget* pView, QPointer<CFindDlg>& rpDlg, std::function<CFindScope()> fnScope)
{
    if (!pView)
        return;
    if (rpDlg) {
        rpDlg->activateWindow();
        rpDlg->raise();
        return;
    }
    const CSettings* pSettings = GetAppSettings();
    auto* dlg = new CFindDlg(pView);
    unsigned nFlags = 0;
    std::string strText;
    if (pSettings) {
        const QPoint pt = pSettings->GetFindDialogPos();
        dlg->m_nX = pt.x();
        dlg->m_nY = pt.y();
        strText = pSettings->GetFindText();
        nFlags = (pSettings->GetFindDown() ? FR_DOWN : 0) | (pSettings->GetFindWholeWord() ? FR_WHOLEWORD : 0)
            | (pSettings->GetFindMatchCase() ? FR_MATCHCASE : 0);
    } else {
        nFlags = FR_DOWN;
    }
    // The lambda holds rpDlg by reference, so the pane's pointer must outlive this connection,
    // which ends when pView or the dialog is destroyed.
    QObject::connect(dlg, &CFindDlg::FindMessage, pView,
                     [&rpDlg, fnScope = std::move(fnScope)](CFindDlg* pDlg) {
                         OnFindDialogMessage(*pDlg, rpDlg, fnScope);
                     });
    rpDlg = dlg;
    dlg->Create(strText, nFlags);
}

void OnFindDialogMessage(CFindDlg& dlg, QPointer<CFindDlg>& rpDlg,
                         const std::function<CFindScope()>& fnScope)
{
    CSettings* pSettings = GetAppSettings();
    if (dlg.FindNext()) {
        const std::string strText = dlg.GetFindString();
        // Stored before the search, so FindAgain repeats this text even when nothing is found now.
        if (pSettings)
            pSettings->SetFindState(strText, dlg.MatchCase(), dlg.MatchWholeWord(), dlg.SearchDown());
        // The scope is fetched on each press because the current line may have moved since the
        // last one. Without fnScope the default scope has 0 lines, which ends in the not-found
        // message.
        FindInScript(fnScope ? fnScope() : CFindScope(), strText, dlg.MatchCase(), dlg.MatchWholeWord(),
                     dlg.SearchDown());
    } else if (dlg.IsTerminating()) {
        // The frame's corner, not the client area's, is what move() expects when the dialog is
        // next opened.
        const QPoint pt = dlg.frameGeometry().topLeft();
        if (pSettings)
            pSettings->SetFindDialogPos(pt.x(), pt.y());
        if (rpDlg == &dlg)
            rpDlg = nullptr;
    }
}
