# Man pages, the Debian changelog (both gzip -9n, as Debian ships them), the
# copyright file and the AppStream metadata, versioned by project(VERSION).
find_program(GZIP gzip REQUIRED)
set(doc_out ${PROJECT_BINARY_DIR}/generated/doc)
configure_file(${PROJECT_SOURCE_DIR}/cmake/packaging/lumaris.metainfo.xml.in
               ${doc_out}/com.corvanta.lumaris.metainfo.xml @ONLY)
set(compressed)
foreach(page lumaris.1 lumaris-xscreensaver.6 changelog)
  if(page STREQUAL changelog)
    set(template ${PROJECT_SOURCE_DIR}/cmake/packaging/changelog.in)
  else()
    set(template ${PROJECT_SOURCE_DIR}/docs/man/${page}.in)
  endif()
  configure_file(${template} ${doc_out}/${page} @ONLY)
  add_custom_command(OUTPUT ${doc_out}/${page}.gz
    COMMAND ${GZIP} -9nkf ${doc_out}/${page}
    DEPENDS ${doc_out}/${page} ${template} VERBATIM)
  list(APPEND compressed ${doc_out}/${page}.gz)
endforeach()
add_custom_target(documents ALL DEPENDS ${compressed})

install(FILES ${doc_out}/lumaris.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${doc_out}/lumaris-xscreensaver.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${doc_out}/changelog.gz ${PROJECT_SOURCE_DIR}/cmake/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${doc_out}/com.corvanta.lumaris.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
