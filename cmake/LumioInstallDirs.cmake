# The install layout, decided before any folder adds its install rules or writes a file that names
# an installed path (Snaplet's D-Bus .service and pkg-config file name the prefix they were
# configured with, so a package needs the tree configured for /usr).
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX /usr CACHE PATH "Install prefix (/usr, where the package installs)" FORCE)
endif()
# Under /usr this gives lib/<multiarch> for CMAKE_INSTALL_LIBDIR, as Debian has it.
include(GNUInstallDirs)
# The tool-page module is loaded by the program, never linked: it lives in a folder of its own.
set(LUMIO_INSTALL_MODULEDIR ${CMAKE_INSTALL_LIBDIR}/lumio)
