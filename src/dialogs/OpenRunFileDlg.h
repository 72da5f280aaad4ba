// COpenRunFileDlg: File > Open file of the run: every file the script has compiled so far, as
// the debugger lists them (the "files" reply: the script, modules by their %INC name and full
// path, -e, string evals last), filtered as the user types, the ones compiled since the list was
// last shown marked new. Choosing one hands back its name; showing it is the caller's business.
#pragma once
#include "ui/BaseDialog.h"
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;

// One compiled file of the "files" reply.
struct CRunFile {
    std::string strName;   // Perl's name: a path (maybe relative), "-e", "(eval 12)[x.pl:3]"
    std::string strInc;    // the %INC key of a module ("JSON/PP.pm"); empty otherwise
};
// The entries of a "files" reply (NAME \x1f PATH \x1e each, in load order; the reply's final
// line end already dropped); a piece without a name is skipped. Part of the channel protocol.
std::vector<CRunFile> ParseRunFiles(const std::string& strReply);
// True when every word of the filter (separated by blanks) is found in the name or the %INC
// key, without regard to case; an empty filter matches everything.
bool RunFileMatches(const CRunFile& file, const QString& strFilter);

class COpenRunFileDlg : public CBaseDialog {
public:
    enum : UINT { IDD = 170 };
    enum : int { IDC_FILTER = 1701, IDC_FILES = 1702 };

    // files: the reply's entries; seen: the names listed the last time (the others are new).
    COpenRunFileDlg(std::vector<CRunFile> files, const std::vector<std::string>& seen,
                    QWidget* pParent = nullptr);

    // The name of the file chosen with OK; empty until then.
    const std::string& GetChosenName() const { return m_strChosen; }
    QLineEdit* GetFilter() const { return m_pFilter; }
    QListWidget* GetList() const { return m_pList; }
    // Whether entry i (reply order) is shown with the new mark.
    bool IsNew(int i) const { return m_isNew[size_t(i)]; }

protected:
    void OnInitDialog() override;
    void OnOK() override;
    bool eventFilter(QObject* pWatched, QEvent* e) override;

private:
    // Shows the entries that match the filter, selecting the first.
    void Refilter();

    std::vector<CRunFile> m_files;
    std::vector<bool> m_isNew;   // parallel to m_files
    std::string m_strChosen;
    QLineEdit* m_pFilter;
    QListWidget* m_pList;
};
