# The install layout, decided before any folder adds its install rules. (Snaplet's D-Bus .service
# and pkg-config file are written at install time, for the prefix installed into.)
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX /usr CACHE PATH "Install prefix (/usr, where the package installs)" FORCE)
endif()
# Under /usr this gives lib/<multiarch> for CMAKE_INSTALL_LIBDIR, as Debian has it.
include(GNUInstallDirs)
# The tool-page module is loaded by the program, never linked: it lives in a folder of its own.
set(LUMIO_INSTALL_MODULEDIR ${CMAKE_INSTALL_LIBDIR}/lumio)
