// CEvaluateDlg: evaluates an expression typed into a history box in the script's current scope
// and shows its value, or adds the expression to the watch list. The value comes back through the
// watch exchange of the document, which reads the expression from this dialog and hands it the
// value; shown modally while the document points to it. The value is also shown as a tree, opened
// at once (its nodes asked for with the debugger's tree command), above its full text.
#pragma once
#include "doc/DebugDialog.h"
#include "ui/BaseDialog.h"
#include <string>

class CValueTreeView;
class CHistoryCombo;
class CScriptDoc;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CEvaluateDlg : public CBaseDialog, public CDebugDialog {
public:
    enum : UINT { IDD = 143 };
    enum : int { IDC_EVALUATE = 1058, IDC_RESULT = 1059, IDC_EXPRESSION = 1061, IDC_ADD_WATCH = 1063,
                 IDC_TREE = 1064, IDC_FULL_TEXT = 1065 };
    static constexpr const char* kHistorySection = "EvaluateHistory";   // stored in the profile

    // pDoc: the owning document (not owned).
    explicit CEvaluateDlg(CScriptDoc* pDoc, QWidget* pParent = nullptr);

    bool GetEvalExpression(std::string& strExpr) const override;
    // Nothing until an expression has been evaluated; then the value in the result box, its tree
    // (the root opened once the debugger's call has returned) and its full text.
    void ShowEvalResult(const std::string& strText) override;

    CHistoryCombo* GetExpressionBox() const { return m_pExpression; }
    QLineEdit* GetResult() const { return m_pResult; }
    CValueTreeView* GetTree() const { return m_pTree; }
    QPlainTextEdit* GetFullText() const { return m_pFullText; }

protected:
    void OnInitDialog() override;

private:
    void OnExpressionChanged();
    void OnEvaluate();
    void OnAddWatch();

    CScriptDoc* m_pDoc;
    std::string m_strLastExpr;   // the expression last evaluated (UTF-8); empty: none yet
    CHistoryCombo* m_pExpression;
    QLineEdit* m_pResult;
    CValueTreeView* m_pTree;       // one root: the expression evaluated
    QPlainTextEdit* m_pFullText;   // the value's whole text, wrapped
    QPushButton* m_pEvaluate;
    QPushButton* m_pAddWatch;
};
