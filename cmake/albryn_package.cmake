# The Debian package (cpack -G DEB, make package): what `cmake --install` installs, below /usr,
# stripped, with the library dependencies dpkg-shlibdeps finds. The installed files need no
# maintainer scripts: the class registry ships as a file, and the desktop, icon and MIME caches
# are refreshed by the triggers of the packages that own them.
set(ALBRYN_PACKAGE_MAINTAINER "Albryn maintainers <maintainers@albryn.invalid>"
  CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME albryn)
set(CPACK_PACKAGE_VENDOR Albryn)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${ALBRYN_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "photo web album generator with FTP publishing")
set(CPACK_PACKAGE_DESCRIPTION [[Albryn turns a set of JPEG and GIF pictures into a web album in one of six
page styles, previews it in its built-in browser, uploads it to an FTP site
and manages the site's files in an FTP Explorer. It also builds and publishes
saved projects from the command line.
The package holds the component libraries TesselDLL, KestrelDLL and Plover,
registered for every user.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
