// CFolderBrowser on QFileDialog in directory mode. The dialog is an object rather than the static
// getExistingDirectory so that it is modal to the right window and can be answered in tests.
#include "dialogs/FolderBrowser.h"
#include "platform/StringTable.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace {
bool IsExistingDirectory(const std::string& strPath)
{
    return QFileInfo(QFile::decodeName(QByteArray::fromStdString(strPath))).isDir();
}
}

CFolderBrowser::CFolderBrowser(UINT nTitleId)
{
    if (nTitleId != 0)
        m_strTitle = LoadString(nTitleId);
}

int CFolderBrowser::Browse(QWidget* pParent)
{
    m_strFolder.clear();
    if (!m_strRoot.empty() && !IsExistingDirectory(m_strRoot))
        return -1;
    if (!m_strInitialSelection.empty() && !IsExistingDirectory(m_strInitialSelection))
        return -1;

    const std::string& strStart = !m_strInitialSelection.empty() ? m_strInitialSelection : m_strRoot;
    QFileDialog dlg(pParent ? pParent : QApplication::activeWindow(), QString::fromStdString(m_strTitle),
                    strStart.empty() ? QDir::homePath() : QFile::decodeName(QByteArray::fromStdString(strStart)));
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    if (dlg.exec() != QDialog::Accepted)
        return 2;
    const QStringList chosen = dlg.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return -1;
    m_strFolder = QFile::encodeName(QDir::cleanPath(QFileInfo(chosen.first()).absoluteFilePath())).toStdString();
    return 1;
}
