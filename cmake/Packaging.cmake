# The Debian package of both programs: what `cmake --install` puts in place (the programs and
# their man pages, the desktop entry and its icons, the Python package, the README and docs/)
# with the Debian packages they need at run time as dependencies.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orbitscope)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
  "A window for studying second-order recurrences x(n+1) = F(x(n), x(n-1)): solution regions\nin the (a1, a2) plane, particular solutions, bifurcation and Poincare diagrams; and\norbitscope-batch, the same computations from the command line.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "orbitscope maintainers")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The shared libraries' packages (Qt 6, QCustomPlot, the C++ runtime) come from dpkg-shlibdeps;
# the font is loaded by name at run time, so it is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(depends)
if(ORBITSCOPE_BUILD_UI)
  # Qt's own dialogs and message boxes speak Russian from its translations.
  list(APPEND depends "fonts-dejavu-core" "qt6-translations-l10n")
endif()
# The Python module is built for one minor version of Debian's interpreter and imports NumPy;
# its dask functions import dask.distributed only when called.
if(ORBITSCOPE_BUILD_PYTHON)
  math(EXPR next "${ORBITSCOPE_PYTHON_MINOR} + 1")
  list(APPEND depends "python3 (>= ${ORBITSCOPE_PYTHON_MAJOR}.${ORBITSCOPE_PYTHON_MINOR})"
    "python3 (<< ${ORBITSCOPE_PYTHON_MAJOR}.${next})" python3-numpy)
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS python3-distributed)
endif()
list(JOIN depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
include(CPack)
