# Run by CPack while it stages the Debian package (CPACK_INSTALL_SCRIPTS): puts the files Debian
# asks of every package into share/doc/perlscope: the copyright file, and a changelog in Debian's
# format naming this version (dated by SOURCE_DATE_EPOCH when set). Not part of "cmake --install".
set(doc "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/doc/perlscope")
file(MAKE_DIRECTORY "${doc}")
file(COPY "${CMAKE_CURRENT_LIST_DIR}/copyright" DESTINATION "${doc}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE "${doc}/changelog"
  "perlscope (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n\n"
  "  * Perlscope ${CPACK_PACKAGE_VERSION}, packaged from its source tree.\n\n"
  " -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${date}\n")
find_program(GZIP_EXECUTABLE gzip REQUIRED)
execute_process(COMMAND "${GZIP_EXECUTABLE}" -9nf "${doc}/changelog" COMMAND_ERROR_IS_FATAL ANY)
file(CHMOD "${doc}/changelog.gz" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
