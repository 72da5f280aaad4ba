// CFileBar: the strip above the script pane in a run whose debugger names every file (protocol
// version 2): which file is shown, whether the debugger stands in it, and a button that brings
// the execution point back after browsing. Reads the document it is given; sends the button's
// command through the main frame. Owns no state of its own.
#pragma once
#include <QWidget>

class CScriptDoc;
class QLabel;
class QToolButton;

class CFileBar : public QWidget {
public:
    explicit CFileBar(QWidget* pParent = nullptr);

    // Shows what pDoc shows now (null or a version-1 run: the bar hides itself).
    void Update(const CScriptDoc* pDoc);

    QString GetFileText() const;
    QString GetWhereText() const;
    bool IsShowButtonVisible() const;

private:
    QLabel* m_pFile;           // the shown file's path or name
    QLabel* m_pWhere;          // where the debugger stands
    QToolButton* m_pShow;      // Show execution point, while another file is shown
};
