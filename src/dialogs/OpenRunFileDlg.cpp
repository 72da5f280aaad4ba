// COpenRunFileDlg: the reply's entries, the filter, and the list with its keys.
#include "dialogs/OpenRunFileDlg.h"
#include "dialogs/DebugDialogLayout.h"
#include "platform/StringTable.h"
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Lets the user pick one of the files a debugger reply lists. ParseRunFiles turns the reply into
// entries, which the constructor keeps in m_files with a parallel m_isNew flag for each. Refilter
// rebuilds the list from both whenever the filter text changes, and OnOK maps the current row back
// to its entry and leaves the name in m_strChosen.
constexpr UINT IDS_NEW_MARK = 50411;
constexpr char kFieldSeparator = '\x1f';   // part of the channel protocol: change both sides
constexpr char kEntrySeparator = '\x1e';

// What a row shows: the %INC name first for a module, then Perl's name.
QString RowText(const CRunFile& file, bool bNew)
{
    QString text = file.strInc.empty()
        ? BytesToDisplay(file.strName)
        : QStringLiteral("%1  \u2014  %2").arg(BytesToDisplay(file.strInc), BytesToDisplay(file.strName));
    if (bNew)
        text += QStringLiteral("  (%1)").arg(LoadQString(IDS_NEW_MARK));
    return text;
}
}

// Entries are split at \x1e, and each entry at its first \x1f into name and %INC name. With A, B
// and C as texts, A \x1f B \x1e C gives one file with name A and strInc B, then one with name C
// and an empty strInc.
std::vector<CRunFile> ParseRunFiles(const std::string& strReply)
{
    std::vector<CRunFile> files;
    size_t nStart = 0;
    while (nStart < strReply.size()) {
        size_t nEnd = strReply.find(kEntrySeparator, nStart);
        if (nEnd == std::string::npos)
            nEnd = strReply.size();
        const std::string strEntry = strReply.substr(nStart, nEnd - nStart);
        const size_t nField = strEntry.find(kFieldSeparator);
        CRunFile file;
        // Without a field separator nField is npos, and substr then takes the whole entry as the
        // name.
        file.strName = strEntry.substr(0, nField);
        if (nField != std::string::npos)
            file.strInc = strEntry.substr(nField + 1);
        // Entries without a name are dropped, which also covers two entry separators in a row.
        if (!file.strName.empty())
            files.push_back(std::move(file));
        nStart = nEnd + 1;
    }
    return files;
}

bool RunFileMatches(const CRunFile& file, const QString& strFilter)
{
    // The line break keeps a word from matching across the end of the name and the start of the
    // %INC name.
    const QString strText = BytesToDisplay(file.strName) + u'\n' + BytesToDisplay(file.strInc);
    // Each word must occur somewhere, in any order and case: "pm foo" matches lib/Foo.pm. An empty
    // filter yields no words, so all_of accepts every file.
    const QStringList words = strFilter.split(u' ', Qt::SkipEmptyParts);
    return std::all_of(words.begin(), words.end(),
                       [&](const QString& w) { return strText.contains(w, Qt::CaseInsensitive); });
}

COpenRunFileDlg::COpenRunFileDlg(std::vector<CRunFile> files, const std::vector<std::string>& seen,
                                 QWidget* pParent)
    : CBaseDialog(IDD, pParent), m_files(std::move(files)), m_pFilter(new QLineEdit(this)),
      m_pList(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("Open file of the run"));
    SetCtrlId(m_pFilter, IDC_FILTER);
    SetCtrlId(m_pList, IDC_FILES);
    // With nothing seen before (the first listing) nothing is new.
    for (const CRunFile& file : m_files)
        m_isNew.push_back(!seen.empty() && std::find(seen.begin(), seen.end(), file.strName) == seen.end());
    m_pList->setMinimumSize(520, 300);
    m_pFilter->installEventFilter(this);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(AddLabel(this, QStringLiteral("&Name contains:"), m_pFilter));
    pLayout->addWidget(m_pFilter);
    pLayout->addWidget(m_pList, 1);
    pLayout->addLayout(AddOkCancel(this));
    connect(m_pFilter, &QLineEdit::textChanged, this, [this] { Refilter(); });
    connect(m_pList, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
}

void COpenRunFileDlg::OnInitDialog()
{
    Refilter();
    m_pFilter->setFocus();
}

void COpenRunFileDlg::Refilter()
{
    m_pList->clear();
    const QString strFilter = m_pFilter->text();
    for (size_t i = 0; i < m_files.size(); ++i) {
        if (!RunFileMatches(m_files[i], strFilter))
            continue;
        auto* pItem = new QListWidgetItem(RowText(m_files[i], m_isNew[i]));
        // Rows and indexes into m_files differ once a filter applies, so the row carries its
        // index: if files 0 and 3 match, row 1 holds 3.
        pItem->setData(Qt::UserRole, int(i));
        if (m_isNew[i]) {
            QFont bold = pItem->font();
            bold.setBold(true);
            pItem->setFont(bold);
        }
        m_pList->addItem(pItem);
    }
    // Selecting the first match lets OK take it without a further step; -1 leaves no row current,
    // and OK is then disabled.
    m_pList->setCurrentRow(m_pList->count() > 0 ? 0 : -1);
    if (QWidget* pOk = GetDlgItem(IDOK))
        pOk->setEnabled(m_pList->count() > 0);
}

void COpenRunFileDlg::OnOK()
{
    const QListWidgetItem* pItem = m_pList->currentItem();
    // A double click also arrives here, so this check does not rely on the OK button's state.
    if (!pItem)
        return;
    m_strChosen = m_files[size_t(pItem->data(Qt::UserRole).toInt())].strName;
    EndDialog(IDOK);
}

bool COpenRunFileDlg::eventFilter(QObject* pWatched, QEvent* e)
{
    // Up and down in the filter box move through the list, so typing and choosing need no
    // change of focus.
    if (pWatched == m_pFilter && e->type() == QEvent::KeyPress) {
        const int nKey = static_cast<QKeyEvent*>(e)->key();
        if (nKey == Qt::Key_Up || nKey == Qt::Key_Down || nKey == Qt::Key_PageUp || nKey == Qt::Key_PageDown) {
            QCoreApplication::sendEvent(m_pList, e);
            // Returning true keeps the filter box from handling the same key again after the list
            // has had it.
            return true;
        }
    }
    return CBaseDialog::eventFilter(pWatched, e);
}
