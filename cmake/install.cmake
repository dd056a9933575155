# What `cmake --install` and the Debian package put below the prefix. The installed tree is laid out
# as the build tree: programs in bin, the library in lib, the data in share/quorvel.

install(TARGETS Quorvel Dravek Tansolv RUNTIME DESTINATION bin)
install(TARGETS Brantle LIBRARY DESTINATION lib)
# Relative, so that the programs find their own library wherever the tree is unpacked.
set_target_properties(Quorvel Dravek PROPERTIES INSTALL_RPATH "$ORIGIN/../lib")

# Whatever the build tree's programs read from their data folder, and nothing else.
file(READ_SYMLINK ${PROJECT_BINARY_DIR}/${QUORVEL_DATA} data_source)
install(DIRECTORY ${data_source}/ DESTINATION ${QUORVEL_DATA})

foreach(program IN ITEMS operator/quorvel calculator/tansolv)
  install(FILES ${program}.desktop DESTINATION share/applications)
  install(FILES ${program}.svg DESTINATION share/icons/hicolor/scalable/apps)
endforeach()

# `cpack -G DEB` in the build folder.
file(STRINGS platform/host/product_version.h version_line REGEX "return \"[0-9.]+\"")
string(REGEX MATCH "[0-9.]+" CPACK_PACKAGE_VERSION "${version_line}")
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "Tolvane, Inc.")
set(CPACK_PACKAGE_CONTACT "Tolvane, Inc.")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Vibration test controller for electrodynamic shakers")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Drives an electrodynamic shaker through the sound card, measures its accelerometers on the "
       "sound input and holds random, sine and shock tests in closed loop. Brings a calculator of "
       "sine, random and shock quantities.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# What the programs link, and the fonts that missing ones map to.
string(JOIN ", " CPACK_DEBIAN_PACKAGE_DEPENDS
       libc6 libstdc++6 libgcc-s1
       "libqt6core6 (>= 6.4)" "libqt6gui6 (>= 6.4)" "libqt6widgets6 (>= 6.4)"
       "libqt6printsupport6 (>= 6.4)"
       libasound2 libcups2 libcrypt1 libsystemd0 fonts-liberation)
include(CPack)
