# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE): a Debian package is made only from a
# build for the prefix /usr, since the program looks for its data files where it was configured
# to be installed.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_PACKAGING_INSTALL_PREFIX STREQUAL "/usr")
  message(FATAL_ERROR "The Debian package needs a build configured with -DCMAKE_INSTALL_PREFIX=/usr "
                      "(this one is for ${CPACK_PACKAGING_INSTALL_PREFIX}); scripts/build-deb.sh makes one.")
endif()
