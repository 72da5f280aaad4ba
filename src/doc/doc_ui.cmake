# ps_doc_ui: the debugger dialogs (console, breakpoint list and properties, go to line, evaluate,
# debugger command, call stack) and the document's debugger commands. Included from this
# folder's CMakeLists.txt.
ps_library(ps_doc_ui WIDGETS SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DebugDialogLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScriptViewAccess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GotoLineDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BreakpointPropsDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BreakpointsDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConsoleDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EvaluateDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CallStackDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScriptDocCommands.cpp
  DEPS ps_views ps_ui ps_doc ps_settings ps_search ps_platform_ui ps_platform)
