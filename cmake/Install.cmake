# What `cmake --install` puts in place besides the programs: the README and docs/ under the
# documentation directory, and each program's man page, filled in from its template.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

# Installs the man page `page` (as orbitscope.1) from page.in in the current folder.
function(orbitscope_install_man_page page)
  configure_file(${page}.in ${CMAKE_CURRENT_BINARY_DIR}/${page} @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
