# The Debian package, built by CPack from the install rules: cpack -G DEB in the build tree.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvex)
set(CPACK_PACKAGE_VENDOR KIVO)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "disk throughput benchmark")
set(CPACK_PACKAGE_DESCRIPTION "Quorvex writes a test file on a drive and reads it back for every transfer size
from 0.5 KB to 8192 KB, and shows the write and read rates as a bar chart and a table.")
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
include(CPack)
