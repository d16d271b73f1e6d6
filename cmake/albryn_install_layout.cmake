# Where an installation puts things, below its prefix. The component libraries and the class
# registry written for them at install share one folder; the runtime finds that registry relative
# to the running program, so the same tree works staged (DESTDIR, a package) and in place.
include(GNUInstallDirs)
set(ALBRYN_INSTALL_COMPONENT_DIR ${CMAKE_INSTALL_LIBDIR}/albryn)
file(RELATIVE_PATH ALBRYN_INSTALLED_CLASS_REGISTRY
  /${CMAKE_INSTALL_BINDIR} /${ALBRYN_INSTALL_COMPONENT_DIR}/classes.reg)
