# Installing: the programs, the tool-page module, the desktop entry, icons, metainfo and man pages
# into the usual places of a prefix, and the Debian package built from the same rules by CPack
# (`make package`). Included after every folder, so that it sees which programs this tree builds;
# folders that install their own files (cli/, snaplet/) keep their rules.

# ---- programs and the module ----
foreach(program Lumio Reaplet)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
if(TARGET lumio-toolpage)
  install(TARGETS lumio-toolpage LIBRARY DESTINATION ${LUMIO_INSTALL_MODULEDIR})
endif()
# Where an installed program finds the module, relative to its own folder (bin/).
file(RELATIVE_PATH LUMIO_INSTALLED_MODULE_DIR ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${LUMIO_INSTALL_MODULEDIR})
target_compile_definitions(lumio_companions PRIVATE LUMIO_INSTALLED_MODULE_DIR="${LUMIO_INSTALLED_MODULE_DIR}")

# ---- desktop files: made into build/desktop, installed from there ----
set(desktop_src ${CMAKE_SOURCE_DIR}/resources/desktop)
set(desktop_out ${CMAKE_BINARY_DIR}/desktop)
set(LUMIO_ICON_SIZES 16 32 48 64 128 256)
set(desktop_files)

# The fixed-size icons are drawn from the scalable one, so the two never drift apart.
add_executable(lumio_render_icon ${desktop_src}/render_icon.cpp)
target_link_libraries(lumio_render_icon PRIVATE Qt6::Gui Qt6::Svg)
foreach(size ${LUMIO_ICON_SIZES})
  set(png ${desktop_out}/icons/${size}x${size}/lumio.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${desktop_out}/icons/${size}x${size}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:lumio_render_icon>
            ${desktop_src}/lumio.svg ${size} ${png}
    DEPENDS lumio_render_icon ${desktop_src}/lumio.svg
    COMMENT "Icon at ${size} pixels" VERBATIM)
  list(APPEND desktop_files ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${desktop_src}/lumio.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

install(FILES ${desktop_src}/lumio.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${desktop_src}/io.lumio.Lumio.metainfo.xml ${desktop_out}/io.lumio.Lumio.metainfo.xml @ONLY)
install(FILES ${desktop_out}/io.lumio.Lumio.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Man pages and the Debian changelog go in compressed, as Debian has them (gzip -n: no time stamp,
# so the package is the same from one build to the next).
function(lumio_gzip_file source target)
  add_custom_command(OUTPUT ${target}
    COMMAND gzip -9n -c ${source} > ${target}
    DEPENDS ${source} COMMENT "Compressing ${target}")
  set(desktop_files ${desktop_files} ${target} PARENT_SCOPE)
endfunction()
foreach(page lumio reaplet lumio-cli snaplet)
  configure_file(${CMAKE_SOURCE_DIR}/resources/man/${page}.1 ${desktop_out}/man/${page}.1 @ONLY)
endforeach()
# Each page under the command's own name.
foreach(pair "lumio;Lumio" "reaplet;Reaplet" "lumio-cli;lumio-cli" "snaplet;snaplet")
  list(GET pair 0 page)
  list(GET pair 1 command)
  lumio_gzip_file(${desktop_out}/man/${page}.1 ${desktop_out}/man/${command}.1.gz)
  install(FILES ${desktop_out}/man/${command}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
configure_file(${desktop_src}/changelog.in ${desktop_out}/changelog @ONLY)
lumio_gzip_file(${desktop_out}/changelog ${desktop_out}/changelog.gz)
install(FILES ${desktop_out}/changelog.gz ${desktop_src}/copyright
              ${CMAKE_SOURCE_DIR}/resources/library/LICENSE-twemoji.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lumio)
add_custom_target(lumio_desktop_files ALL DEPENDS ${desktop_files})

# ---- the Debian package ----
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumio)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Lumio developers <lumio@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "emoticon box that sends pictures into the chat in front")
set(CPACK_PACKAGE_DESCRIPTION "Lumio keeps a collection of emoticon pictures (GIF, JPEG, BMP; animated
GIFs play) in a local library and shows it in a small panel that docks beside
the chat window in front. One click sends a picture into the chat.
.
The package holds the panel program Lumio, the updater Reaplet, lumio-cli for
the library from a terminal, and Snaplet, the component other programs call to
add a picture from the web (libsnaplet, its D-Bus service and command line).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The X11 platform plugin and the CJK font are loaded at run time, so no library dependency names them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
# libsnaplet is a shared library: its shlibs file and the ldconfig trigger. (CPack also writes
# maintainer scripts that call ldconfig, which lintian only warns about.)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${desktop_src}/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
