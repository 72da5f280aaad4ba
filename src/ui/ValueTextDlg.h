// CValueTextDlg: a value's full text in a window of its own: read-only, in the views' fixed-pitch
// font, wrapped anywhere so a long string is seen whole, with Copy (the whole text) and Close.
#pragma once
#include <QDialog>

class QPlainTextEdit;

class CValueTextDlg : public QDialog {
public:
    // strName names the value in the title; strText is the value as shown.
    CValueTextDlg(const QString& strName, const QString& strText, const QFont& font, QWidget* pParent = nullptr);
    QPlainTextEdit* GetText() const { return m_pText; }

private:
    QPlainTextEdit* m_pText;
};
