# Installation of the parts that are not built: the debugger module goes where the system Perl
# looks for site modules (so "perl -d:Perlscope" works without -I), the manual into the data
# directory. With a prefix other than Perl's site prefix, the same relative place under it
# (then add that directory to PERL5LIB).
find_program(PERL_EXECUTABLE perl)
set(PERLSCOPE_PERL_LIBDIR "" CACHE PATH "Where to install Devel::Perlscope (default: Perl's site library)")
if(NOT PERLSCOPE_PERL_LIBDIR AND PERL_EXECUTABLE)
  execute_process(COMMAND ${PERL_EXECUTABLE} -MConfig -e "print \$Config{siteprefixexp}"
                  OUTPUT_VARIABLE perl_prefix OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${PERL_EXECUTABLE} -MConfig -e "print \$Config{installsitelib}"
                  OUTPUT_VARIABLE perl_sitelib OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(FIND "${perl_sitelib}" "${perl_prefix}/" at)
  if(at EQUAL 0)
    string(LENGTH "${perl_prefix}/" n)
    string(SUBSTRING "${perl_sitelib}" ${n} -1 rel)
    set(PERLSCOPE_PERL_LIBDIR "${rel}")   # relative: follows the prefix given at install time
  else()
    set(PERLSCOPE_PERL_LIBDIR "${perl_sitelib}")
  endif()
endif()
if(NOT PERLSCOPE_PERL_LIBDIR)
  set(PERLSCOPE_PERL_LIBDIR "${CMAKE_INSTALL_DATADIR}/perl5")
endif()
message(STATUS "Devel::Perlscope installs into ${PERLSCOPE_PERL_LIBDIR}")

install(DIRECTORY ${PROJECT_SOURCE_DIR}/perl/lib/ DESTINATION ${PERLSCOPE_PERL_LIBDIR}
        FILES_MATCHING PATTERN "*.pm")
if(EXISTS ${PROJECT_SOURCE_DIR}/docs)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DATADIR}/perlscope/docs)
endif()
