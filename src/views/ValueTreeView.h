// CValueTreeView: a read-only expression list of one expression and its value, without the row
// where a new expression is entered: the value as a tree whose root can be opened at once. The
// Evaluate dialog's tree and the script pane's tree tips; the nodes come as in every list.
#pragma once
#include "views/ExprListView.h"
#include <string>

class CValueTreeView : public CExprListView {
public:
    using CExprListView::CExprListView;

    // The one root: strExpr (UTF-8) with its value text strValue, the value shown until the
    // root is opened; an empty strExpr shows nothing.
    void SetValue(const std::string& strExpr, const std::string& strValue);
    // Opens the root when it can open and is not open yet (the debugger is asked, waiting);
    // whether it is open.
    bool OpenRoot();

    void LoadNames() override;
    bool IsEditable() const override { return false; }

protected:
    bool HasTrailingRow() const override { return false; }

private:
    std::string m_strExpr;   // the root's expression (UTF-8); empty: none
};
