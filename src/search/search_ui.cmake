# ps_search_ui: find in the script pane (the find dialog and the search) and the folder browser.
# Included after the search, settings and ui layers are defined.
ps_library(ps_search_ui WIDGETS SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/FindDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FindInScript.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FolderBrowser.cpp
  DEPS ps_search ps_settings ps_ui ps_platform_ui ps_platform)
