# Installs the build into a fresh prefix and checks that what users, man and the desktop look
# for is in its place. Arguments: BUILD_DIR, SOURCE_DIR, PREFIX, WINDOW (whether the window
# program is built), PYTHON (the interpreter the module is built for; empty without it) and
# PYTHON_DIR (where the package goes under the prefix).
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install failed: ${failed}")
endif()

set(doc share/doc/orbitscope)
set(expected bin/orbitscope-batch share/man/man1/orbitscope-batch.1 ${doc}/README.md)
file(GLOB pages RELATIVE ${SOURCE_DIR}/docs ${SOURCE_DIR}/docs/*)
foreach(page IN LISTS pages)
  list(APPEND expected ${doc}/docs/${page})
endforeach()
if(WINDOW)
  list(APPEND expected bin/orbitscope share/man/man1/orbitscope.1
    share/applications/orbitscope.desktop share/pixmaps/orbitscope.xpm)
endif()
foreach(file IN LISTS expected)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

if(WINDOW)
  # The desktop entry names an icon that the icon theme finds at any size.
  file(STRINGS ${PREFIX}/share/applications/orbitscope.desktop icon REGEX "^Icon=")
  string(REPLACE "Icon=" "" icon "${icon}")
  if(NOT EXISTS ${PREFIX}/share/icons/hicolor/scalable/apps/${icon}.svg)
    message(FATAL_ERROR "no scalable icon for Icon=${icon}")
  endif()
endif()

foreach(page IN LISTS expected)
  if(page MATCHES "^share/man/")
    file(READ ${PREFIX}/${page} text)
    if(text MATCHES "@[A-Z_]+@")
      message(FATAL_ERROR "${page} keeps the placeholder ${CMAKE_MATCH_0}")
    endif()
  endif()
endforeach()

# The batch tool's man page has an entry (.B or .BI) for every option its --help lists.
execute_process(COMMAND ${PREFIX}/bin/orbitscope-batch --help OUTPUT_VARIABLE help
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the installed orbitscope-batch --help failed: ${failed}")
endif()
string(REGEX MATCHALL "--[a-z0-9-]+" options "${help}")
file(READ ${PREFIX}/share/man/man1/orbitscope-batch.1 page)
string(REPLACE "\\-" "-" page "${page}")
foreach(option IN LISTS options)
  if(NOT page MATCHES "\n\\.BI? ${option}[ \n]")
    message(FATAL_ERROR "the man page does not describe ${option}")
  endif()
endforeach()

if(PYTHON)
  # Debian's interpreter finds the package under /usr/local as it is put under this prefix, and
  # imports it from there.
  execute_process(COMMAND ${PYTHON} -c "import sys; print('/usr/local/${PYTHON_DIR}' in sys.path)"
    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT found STREQUAL "True")
    message(FATAL_ERROR "${PYTHON} does not look in /usr/local/${PYTHON_DIR}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env PYTHONPATH=${PREFIX}/${PYTHON_DIR}
      PYTHONDONTWRITEBYTECODE=1
      ${PYTHON} -c "import orbitscope, orbitscope.distributed; print(orbitscope.__file__)"
    OUTPUT_VARIABLE imported RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(failed OR NOT imported STREQUAL "${PREFIX}/${PYTHON_DIR}/orbitscope/__init__.py")
    message(FATAL_ERROR "the installed package does not import: ${failed} ${imported}")
  endif()
endif()
