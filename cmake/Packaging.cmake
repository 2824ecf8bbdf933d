# The Debian package, built by CPack from the install rules: cpack -G DEB in the build tree.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvex)
set(CPACK_PACKAGE_VENDOR KIVO)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "disk throughput benchmark")
# Debian shows the description as it stands: lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION "Quorvex writes a test file on a drive and reads it back for every
transfer size from 0.5 KB to 8192 KB, and shows the write and read rates
as a bar chart and a table.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "KIVO <quorvex@kivo.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The library packages come from what the program links, as Debian's own tools find them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Plugins no linked library names: the window's platform and the history's SQLite driver
# (PostgreSQL only for a server). The Chinese interface wants a CJK font, and the toolkit's own
# dialogs their translations.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-zenhei, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS libqt6sql6-psql)

# The changelog is kept by hand, since it tells users what changed, which the commits do not;
# its latest entry gives the package's Debian revision and must be of the program's version.
set(CPACK_QUORVEX_DEBIAN_DIR ${CMAKE_CURRENT_LIST_DIR}/debian)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CPACK_QUORVEX_DEBIAN_DIR}/changelog)
file(STRINGS ${CPACK_QUORVEX_DEBIAN_DIR}/changelog latest_entry LIMIT_COUNT 1)
string(REPLACE "." "\\." version_pattern ${PROJECT_VERSION})
if(NOT latest_entry MATCHES "^quorvex \\(${version_pattern}-([0-9]+)\\) ")
  message(FATAL_ERROR "${CPACK_QUORVEX_DEBIAN_DIR}/changelog: its latest entry (${latest_entry}) is not one of "
                      "version ${PROJECT_VERSION}-N; add an entry that says what changed.")
endif()
set(CPACK_DEBIAN_PACKAGE_RELEASE ${CMAKE_MATCH_1})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianStaging.cmake)
include(CPack)
