# The Debian package, made by "cpack -G DEB" from a build configured with the prefix /usr
# (scripts/build-deb.sh configures, builds, packs and checks it): what cmake --install puts in
# place, the module in Perl's vendor library, plus the copyright file and changelog Debian asks
# for. The Qt libraries come as dependencies found by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME perlscope)
set(CPACK_PACKAGE_VENDOR "The Perlscope developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "graphical front end for the Perl debugger")
set(CPACK_PACKAGE_DESCRIPTION
  "Debug a Perl script with perl -d:Perlscope script.pl, and a Perlscope
window opens on it: the script with Perl syntax colouring, line numbers,
bookmarks, breakpoints with conditions and the execution point; step into,
over and out, continue, run to the cursor, break; watch, variable and global
expression lists, value tips, evaluation, a console and the call stack.
.
The package holds the program, the debugger module Devel::Perlscope, the
manual and the manual pages perlscope(1) and Devel::Perlscope(3pm).")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian/doc-files.cmake)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/debian/pack-checks.cmake)

# "Name <address>" of whoever builds the package: DEBFULLNAME and DEBEMAIL as Debian's tools
# take them, else git's identity in the source tree.
set(PERLSCOPE_DEB_MAINTAINER "" CACHE STRING "Maintainer field of the Debian package (default: $DEBFULLNAME <$DEBEMAIL>, else git's user)")
if(PERLSCOPE_DEB_MAINTAINER)
  set(maintainer "${PERLSCOPE_DEB_MAINTAINER}")
elseif(DEFINED ENV{DEBEMAIL})
  set(maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
  find_program(GIT_EXECUTABLE git)
  if(GIT_EXECUTABLE)
    execute_process(COMMAND ${GIT_EXECUTABLE} config user.name WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE git_name OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND ${GIT_EXECUTABLE} config user.email WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE git_email OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(git_name AND git_email)
    set(maintainer "${git_name} <${git_email}>")
  else()
    set(maintainer "The Perlscope developers <perlscope@invalid>")
  endif()
endif()

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${maintainer}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# perl runs the debugger module; the icons are SVG, drawn by the plug-in of libqt6svg6, which
# dpkg-shlibdeps cannot see.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "perl, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
