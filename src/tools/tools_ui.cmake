# ps_tools_ui: the Tools menu, starting a tool, and the tools dialog.
# Included after the tools, search, settings and ui layers are defined.
ps_library(ps_tools_ui WIDGETS SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ToolsMenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToolsDlg.cpp
  DEPS ps_tools ps_search_ui ps_settings ps_ui ps_platform_ui ps_platform)
