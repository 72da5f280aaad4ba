// CFileDlg: the open-file dialog whose title, default extension and filter come from one string
// of the string table, "title|extension|filter": every further '|' in the filter part separates
// two filters ("Perl scripts (*.pl *.pm)|All files (*)").
#pragma once
#include "platform/Types.h"
#include <QString>
#include <QStringList>

class QWidget;

constexpr uint32_t OFN_HIDEREADONLY = 0x00000004;
constexpr uint32_t OFN_PATHMUSTEXIST = 0x00000800;
constexpr uint32_t OFN_FILEMUSTEXIST = 0x00001000;

class CFileDlg {
public:
    CFileDlg(UINT nIDString, uint32_t nFlags, const QString& fileName, QWidget* pParent);

    void SetInitialDir(const QString& dir) { m_strInitialDir = dir; }
    const QString& GetInitialDir() const { return m_strInitialDir; }
    const QString& GetTitle() const { return m_strTitle; }
    const QString& GetDefExt() const { return m_strDefExt; }
    const QStringList& GetFilters() const { return m_filters; }

    // Runs the dialog; IDOK with a file chosen, else IDCANCEL.
    int DoModal();
    QString GetPathName() const { return m_strPathName; }

    // The three parts of a dialog string; the filter part split at every '|'.
    static void SplitSpec(const QString& spec, QString& title, QString& defExt, QStringList& filters);

private:
    uint32_t m_nFlags;
    QString m_strFileName;
    QWidget* m_pParent;   // not owned
    QString m_strTitle;
    QString m_strDefExt;
    QStringList m_filters;
    QString m_strInitialDir;
    QString m_strPathName;
};
