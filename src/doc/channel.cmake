# ps_channel: the debugger channel (wire codec, automation member table and dispatch, the server).
# No widgets. Included from this folder's CMakeLists.txt.
ps_library(ps_channel SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ChannelCodec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AutomationDispatch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AutomationTarget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChannelServer.cpp
  )
