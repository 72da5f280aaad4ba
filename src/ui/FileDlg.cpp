// CFileDlg: the dialog string's parts and the run on QFileDialog.
#include "ui/FileDlg.h"
#include "ui/MessageBox.h"
#include "platform/StringTable.h"
#include <QFileDialog>

void CFileDlg::SplitSpec(const QString& spec, QString& title, QString& defExt, QStringList& filters)
{
    const qsizetype a = spec.indexOf(u'|');
    title = spec.left(a < 0 ? spec.size() : a);
    defExt.clear();
    filters.clear();
    if (a < 0)
        return;
    const qsizetype b = spec.indexOf(u'|', a + 1);
    if (b < 0) {
        // Only one separator: no extension, the rest is the filter.
        filters = spec.mid(a + 1).split(u'|', Qt::SkipEmptyParts);
        return;
    }
    defExt = spec.mid(a + 1, b - a - 1);
    filters = spec.mid(b + 1).split(u'|', Qt::SkipEmptyParts);
}

CFileDlg::CFileDlg(UINT nIDString, uint32_t nFlags, const QString& fileName, QWidget* pParent)
    : m_nFlags(nFlags), m_strFileName(fileName), m_pParent(pParent)
{
    SplitSpec(LoadQString(nIDString), m_strTitle, m_strDefExt, m_filters);
}

int CFileDlg::DoModal()
{
    QFileDialog dlg(m_pParent, m_strTitle, m_strInitialDir);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode((m_nFlags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!m_filters.isEmpty())
        dlg.setNameFilters(m_filters);
    if (!m_strDefExt.isEmpty())
        dlg.setDefaultSuffix(m_strDefExt);
    if (!m_strFileName.isEmpty())
        dlg.selectFile(m_strFileName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return IDCANCEL;
    m_strPathName = dlg.selectedFiles().first();
    return IDOK;
}
