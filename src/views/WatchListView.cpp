// The watch list reads and edits the per-script watch list.
#include "views/WatchListView.h"
#include "settings/Settings.h"
#include "views/ViewUtil.h"

void CWatchListView::LoadNames() { m_names = ViewSettings().GetWatchList(); }

std::vector<std::string>* CWatchListView::GetStoredList() { return &ViewSettings().GetWatchList(); }
