# Man pages, the Debian changelog (both gzip -9n, as Debian ships them), the
# copyright file and the AppStream metadata, versioned by project(VERSION).
find_program(GZIP gzip REQUIRED)
set(doc_out ${PROJECT_BINARY_DIR}/generated/doc)
configure_file(${PROJECT_SOURCE_DIR}/cmake/packaging/lumaris.metainfo.xml.in
               ${doc_out}/com.corvanta.lumaris.metainfo.xml @ONLY)
set(compressed)
configure_file(${PROJECT_SOURCE_DIR}/cmake/packaging/changelog.in ${doc_out}/changelog @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/docs/man/lumaris.1.in ${doc_out}/lumaris.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/docs/man/lumaris-snapshot.1.in ${doc_out}/lumaris-snapshot.1 @ONLY)
# A front end's page lists the settings' options from the settings table.
function(front_end_page page)
  set(template ${PROJECT_SOURCE_DIR}/docs/man/${page}.in)
  add_custom_command(OUTPUT ${doc_out}/${page}
    COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${template} -DTOOL=$<TARGET_FILE:lumaris-options> "-DTOOL_ARGS=man;${ARGN}"
            -DVERSION=${PROJECT_VERSION} -DOUTPUT=${doc_out}/${page}
            -P ${PROJECT_SOURCE_DIR}/cmake/packaging/man_page.cmake
    DEPENDS lumaris-options ${template} ${PROJECT_SOURCE_DIR}/cmake/packaging/man_page.cmake VERBATIM)
endfunction()
front_end_page(lumaris-xscreensaver.6)
front_end_page(lumaris-wayland.1 --stop-rules)
foreach(page lumaris.1 lumaris-snapshot.1 lumaris-xscreensaver.6 lumaris-wayland.1 changelog)
  add_custom_command(OUTPUT ${doc_out}/${page}.gz
    COMMAND ${GZIP} -9nkf ${doc_out}/${page}
    DEPENDS ${doc_out}/${page} VERBATIM)
  list(APPEND compressed ${doc_out}/${page}.gz)
endforeach()
add_custom_target(documents ALL DEPENDS ${compressed})

install(FILES ${doc_out}/lumaris.1.gz ${doc_out}/lumaris-snapshot.1.gz ${doc_out}/lumaris-wayland.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${doc_out}/lumaris-xscreensaver.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${doc_out}/changelog.gz ${PROJECT_SOURCE_DIR}/cmake/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${doc_out}/com.corvanta.lumaris.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
