// CWatchListView: the watch expressions of the current script (the settings store's per-script
// watch list), editable.
#pragma once
#include "views/ExprListView.h"

class CWatchListView : public CExprListView {
public:
    using CExprListView::CExprListView;
    void LoadNames() override;

protected:
    std::vector<std::string>* GetStoredList() override;
    UINT GetInsertTitle() const override { return 50012; }
    UINT GetEditTitle() const override { return 50065; }
};
