# Installation of everything beside the program and its keyword file: the debugger module where
# the system Perl looks for modules (so "perl -d:Perlscope" works without -I), the manual into the
# data directory, the manual pages built from POD, the menu entry and its icon.

# The module goes into Perl's vendor library when the prefix is Perl's vendor prefix (/usr, as for
# a distribution's package), else into its site library; with a prefix other than that library's,
# the same relative place under it (then add that directory to PERL5LIB).
find_program(PERL_EXECUTABLE perl)
set(PERLSCOPE_PERL_LIBDIR "" CACHE PATH
    "Where to install Devel::Perlscope (default: Perl's vendor library for its vendor prefix, else its site library)")
function(ps_perl_config key out)
  execute_process(COMMAND ${PERL_EXECUTABLE} -MConfig -e "print \$Config{${key}}"
                  OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(${out} "${value}" PARENT_SCOPE)
endfunction()
if(NOT PERLSCOPE_PERL_LIBDIR AND PERL_EXECUTABLE)
  ps_perl_config(vendorprefixexp perl_prefix)
  if(perl_prefix AND CMAKE_INSTALL_PREFIX STREQUAL perl_prefix)
    ps_perl_config(installvendorlib perl_lib)
  else()
    ps_perl_config(siteprefixexp perl_prefix)
    ps_perl_config(installsitelib perl_lib)
  endif()
  string(FIND "${perl_lib}" "${perl_prefix}/" at)
  if(at EQUAL 0)
    string(LENGTH "${perl_prefix}/" n)
    string(SUBSTRING "${perl_lib}" ${n} -1 rel)
    set(PERLSCOPE_PERL_LIBDIR "${rel}")   # relative: follows the prefix given at install time
  else()
    set(PERLSCOPE_PERL_LIBDIR "${perl_lib}")
  endif()
endif()
if(NOT PERLSCOPE_PERL_LIBDIR)
  set(PERLSCOPE_PERL_LIBDIR "${CMAKE_INSTALL_DATADIR}/perl5")
endif()
message(STATUS "Devel::Perlscope installs into ${PERLSCOPE_PERL_LIBDIR}")

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/perl/lib/ DESTINATION ${PERLSCOPE_PERL_LIBDIR}
        FILES_MATCHING PATTERN "*.pm" PATTERN "*.pod")
if(EXISTS ${PROJECT_SOURCE_DIR}/docs)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DATADIR}/perlscope/docs
          PATTERN "*.pod" EXCLUDE)
endif()

# The manual pages, built from POD with every build (a POD error fails the build) and installed
# compressed: perlscope(1) from docs/perlscope.pod, Devel::Perlscope(3pm) from the module's POD.
# The uncompressed perlscope.1 stays in the build directory for the tests.
find_program(POD2MAN_EXECUTABLE pod2man REQUIRED)
find_program(GZIP_EXECUTABLE gzip REQUIRED)
function(ps_man_page pod out section name)
  add_custom_command(OUTPUT ${out} ${out}.gz
    COMMAND ${POD2MAN_EXECUTABLE} --errors=die --section=${section} --name=${name}
            --center=Perlscope "--release=Perlscope ${PROJECT_VERSION}" ${pod} ${out}
    COMMAND ${GZIP_EXECUTABLE} -9nkf ${out}
    DEPENDS ${pod} VERBATIM)
endfunction()
set(PERLSCOPE_MAN_PAGE ${CMAKE_BINARY_DIR}/perlscope.1)
set(module_man_page ${CMAKE_BINARY_DIR}/Devel-Perlscope.3pm)   # no "::" in a build rule's name
ps_man_page(${PROJECT_SOURCE_DIR}/docs/perlscope.pod ${PERLSCOPE_MAN_PAGE} 1 PERLSCOPE)
ps_man_page(${PROJECT_SOURCE_DIR}/perl/lib/Devel/Perlscope.pod ${module_man_page} 3pm Devel::Perlscope)
add_custom_target(man_pages ALL DEPENDS ${PERLSCOPE_MAN_PAGE}.gz ${module_man_page}.gz)
install(FILES ${PERLSCOPE_MAN_PAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${module_man_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man3
        RENAME Devel::Perlscope.3pm.gz)

# The menu entry and its icon in the hicolor theme.
install(FILES ${PROJECT_SOURCE_DIR}/src/res/perlscope.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/src/res/perlscope.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
