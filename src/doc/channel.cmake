# The debugger channel. Included from this folder's CMakeLists.txt, after ps_doc.
# ps_channel: wire codec, automation member table and dispatch, the server (no widgets).
ps_library(ps_channel SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ChannelCodec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AutomationDispatch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AutomationTarget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChannelServer.cpp
  )
# The document's side of the channel belongs to ps_doc (no widgets either).
target_sources(ps_doc PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ScriptDocChannel.cpp)
target_link_libraries(ps_doc PUBLIC ps_channel)
# ps_channel_ui: the document's site on the main frame, its lists and its script view.
ps_library(ps_channel_ui WIDGETS SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/FrameDocumentSite.cpp
  DEPS ps_views ps_doc ps_platform_ui ps_platform)
