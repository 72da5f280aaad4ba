// CGlobalListView: the global expression list of the settings store (the same for every
// script), editable.
#pragma once
#include "views/ExprListView.h"

class CGlobalListView : public CExprListView {
public:
    using CExprListView::CExprListView;
    void LoadNames() override;

protected:
    std::vector<std::string>* GetStoredList() override;
    UINT GetInsertTitle() const override { return 50011; }
    UINT GetEditTitle() const override { return 50062; }
};
