# cmake --install: the programs (the console, the designer and the companion tools cvcryptui and
# cvbugreport), the two components and the program's data in one folder of their own,
# <prefix>/lib/tarnwick, as they lie in the build's bin folder (the programs load the components
# and their pages from the folder they run from; RPATH $ORIGIN); <prefix>/bin links to the programs,
# and the desktop's menus find the programs by their .desktop entries and icon.
# Settings and user data are not installed: the program keeps them under the user's XDG
# folders, the machine-wide ones under <prefix>/etc and <prefix>/var/lib (/etc and /var/lib
# for a /usr install).
include(GNUInstallDirs)
set(TW_INSTALL_FOLDER ${CMAKE_INSTALL_LIBDIR}/tarnwick)

install(TARGETS tarnwick obdesigner cvcryptui cvbugreport RUNTIME DESTINATION ${TW_INSTALL_FOLDER})
install(TARGETS cvcomm121 cvmime10 LIBRARY DESTINATION ${TW_INSTALL_FOLDER})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/console/resources/html DESTINATION ${TW_INSTALL_FOLDER}/resources)
install(FILES ${CMAKE_SOURCE_DIR}/console/resources/avis/process.avi
              ${CMAKE_SOURCE_DIR}/console/resources/avis/connection.avi
        DESTINATION ${TW_INSTALL_FOLDER}/resources/avis)
install(CODE "
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  foreach(program tarnwick obdesigner cvcryptui cvbugreport)
    file(CREATE_LINK ../${TW_INSTALL_FOLDER}/\${program}
         \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\" SYMBOLIC)
  endforeach()")
install(FILES ${CMAKE_SOURCE_DIR}/console/resources/tarnwick.desktop
              ${CMAKE_SOURCE_DIR}/console/resources/cvcryptui.desktop
              ${CMAKE_SOURCE_DIR}/console/resources/cvbugreport.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TW_APP_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps RENAME tarnwick.png)
