// CDebugDialog: what the document asks of the debugger dialog that is open (its m_pActiveDialog)
// when the debugger reports back: the breakpoint list refills on a confirmed breakpoint change,
// the evaluate dialog supplies the expression to evaluate and shows its value. A plain interface
// (no widgets), so the document model can hold one; the dialogs implement it.
#pragma once
#include <string>

class CDebugDialog {
public:
    virtual ~CDebugDialog() = default;

    // The debugger confirmed a change of the breakpoint list (set, cleared, all cleared).
    virtual void OnBreakpointsChanged() {}
    // The evaluate dialog: its last evaluated expression (field 0 of the watch exchange record).
    // False for every other dialog.
    virtual bool GetEvalExpression(std::string& strExpr) const
    {
        (void)strExpr;
        return false;
    }
    // The evaluate dialog: shows the text (the value as the document formats it) in its result
    // box. The document calls it only when GetEvalExpression still gives the expression whose
    // value arrived.
    virtual void ShowEvalResult(const std::string& strText) { (void)strText; }
};
