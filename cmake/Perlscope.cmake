# Helpers shared by the layer and test CMakeLists files.

# ps_library(<name> [WIDGETS] SOURCES ... DEPS ...)
# A static library of one layer. Without WIDGETS it may use QtCore, QtGui and QtNetwork only,
# so that the core of the program builds and is tested without the widget module.
function(ps_library name)
  cmake_parse_arguments(ARG "WIDGETS" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  if(ARG_WIDGETS)
    target_link_libraries(${name} PUBLIC Qt6::Widgets Qt6::Gui Qt6::Core ${ARG_DEPS})
  else()
    target_link_libraries(${name} PUBLIC Qt6::Gui Qt6::Network Qt6::Core ${ARG_DEPS})
  endif()
endfunction()

# ps_test(<name> [TEST_FONTS] SOURCES ... DEPS ...)
# A GoogleTest executable run through CTest with the offscreen platform and a private
# runtime directory; every test case becomes one CTest test. With TEST_FONTS (the suites with
# geometry) every case runs a second time as TestFonts.<case>, under tests/fonts/fonts.conf,
# where the monospace faces have rows and characters of other sizes than the machine's own.
function(ps_test name)
  cmake_parse_arguments(ARG "TEST_FONTS" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${PROJECT_SOURCE_DIR}/tests/TestMain.cpp ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} Qt6::Test Qt6::Widgets GTest::gtest GTest::gmock)
  set(rt ${CMAKE_BINARY_DIR}/xdg-runtime)
  file(MAKE_DIRECTORY ${rt})
  file(CHMOD ${rt} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "${CMAKE_COMMAND};-E;env;QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${rt};PERLSCOPE_SOURCE_DIR=${PROJECT_SOURCE_DIR};PERLSCOPE_BINARY_DIR=${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST)
  if(ARG_TEST_FONTS)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST TEST_PREFIX "TestFonts."
      PROPERTIES ENVIRONMENT "FONTCONFIG_FILE=${PROJECT_SOURCE_DIR}/tests/fonts/fonts.conf")
  endif()
endfunction()
