# The Debian package: `cpack -G DEB` in the build folder writes
# ravadaza_<version>_amd64.deb with the program in /usr/bin, the files a new
# home folder starts from in /usr/share/ravadaza (copied into the user's home
# folder, ~/ravadaza-home, on first start), and a launcher in the
# applications menu. Depends: is worked out from the program's shared
# libraries, plus what it loads at run time (the database drivers, the font
# and Qt's Chinese translation).
include(GNUInstallDirs)
install(TARGETS ravadaza RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/home/ DESTINATION ${CMAKE_INSTALL_DATADIR}/ravadaza)
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/ravadaza.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/ravadaza.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ravadaza)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "ravadaza")
set(CPACK_PACKAGE_CONTACT "ravadaza <support@ravadaza.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "禾木桥驾校助手: the office program of a driving school")
set(CPACK_PACKAGE_DESCRIPTION "Keeps a driving school's students from enrolment to the collection of their
licence: registration (typed or from an identity-card reader), practice bookings and lesson
scheduling, the exam waiting list and exam rosters, results, fees and receipts, the paper archive,
SMS notices, statistics, spreadsheet import and export, roles and permissions. Data lives in an
embedded SQLite file or on a PostgreSQL server.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql, fonts-wqy-microhei, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
