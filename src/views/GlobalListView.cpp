// The global list reads and edits the settings store's global expressions.
#include "views/GlobalListView.h"
#include "settings/Settings.h"
#include "views/ViewUtil.h"

void CGlobalListView::LoadNames() { m_names = ViewSettings().GetGlobalList(); }

std::vector<std::string>* CGlobalListView::GetStoredList() { return &ViewSettings().GetGlobalList(); }
