# cpack -G DEB in a build folder: a Debian package of what cmake --install puts in place.
set(CPACK_PACKAGE_NAME tamrek)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tamrek developers")
set(CPACK_PACKAGE_CONTACT ${TAMREK_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "teaching program about fractals drawn by the chaos game")
set(CPACK_PACKAGE_HOMEPAGE_URL ${TAMREK_HOMEPAGE})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# The package installs where the build was configured to (-DCMAKE_INSTALL_PREFIX=/usr for a
# system package), so the paths in the manual pages are the installed ones.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Without a Japanese font every text of the program shows as empty boxes; without Qt's Wayland
# plugin the program runs on a Wayland desktop only through XWayland, if at all.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-ipafont-gothic | fonts-noto-cjk, qt6-translations-l10n, qt6-wayland")
# Qt's X11 plugin is only a Recommends of Qt's own packages: without it, or the Wayland one, the
# program cannot open a window at all.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins | qt6-wayland")
# The synopsis line is CPACK_PACKAGE_DESCRIPTION_SUMMARY; this is the text under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tamrek draws the attractor of up to eight affine maps X' = aX + bY + e,
Y' = cX + dY + f point by point, by random iteration (the chaos game),
coloured in one of four ways. The maps are edited as numbers or by
dragging handles in a preview; sets are saved as small .tmk files, and
the picture is copied or printed with a listing of the maps. Example sets
come with it. The user interface is in Japanese and English.
.
tamrek-render draws a transformation file without a window, to PNG or
as a list of points.")

include(CPack)
