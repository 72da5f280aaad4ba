# ps_settings_ui: the options sheet and its four pages.
# Included after the settings and ui layers are defined.
ps_library(ps_settings_ui WIDGETS SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/OptionsSheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GeneralPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EditorPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DebuggerPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ColorsPage.cpp
  DEPS ps_settings ps_ui ps_platform_ui ps_platform)
