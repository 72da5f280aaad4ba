// CAutoListView: the variables that occur in the source lines around the debugger's execution
// point, gathered anew for every request. Read-only.
#pragma once
#include "views/ExprListView.h"

class CAutoListView : public CExprListView {
public:
    using CExprListView::CExprListView;
    // The variables of the lines from (lines before) above to (lines after) below the
    // execution point of the main frame's script view (or of the chosen frame of the call
    // stack, in the file shown), in order of first occurrence; none before the first stop.
    void LoadNames() override;
    bool IsEditable() const override { return false; }
    // Its first rows: what the subs the last step left returned.
    bool ShowsReturnedValues() const override { return true; }
};
