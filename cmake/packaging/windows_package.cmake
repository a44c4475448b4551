# The Windows package, built on Linux with Debian's nsis:
#   lumaris-VERSION-setup.exe   the installer (NSIS), silent with /S
#   lumaris-VERSION-windows.zip lumaris.scr and a short text, for those who
#                               install it by right-click
# Target windows-package (scripts/windows-package.sh runs it).
find_program(MAKENSIS makensis)
set(package_dir ${PROJECT_SOURCE_DIR}/cmake/packaging/windows)
set(LUMARIS_SETUP ${PROJECT_BINARY_DIR}/lumaris-${PROJECT_VERSION}-setup.exe)
set(LUMARIS_ZIP ${PROJECT_BINARY_DIR}/lumaris-${PROJECT_VERSION}-windows.zip)
set(LUMARIS_ICON ${PROJECT_SOURCE_DIR}/cmake/packaging/lumaris.ico)
set(LUMARIS_SCR $<TARGET_FILE:lumaris>)
configure_file(${package_dir}/lumaris.nsi.in ${PROJECT_BINARY_DIR}/package/lumaris.nsi.in @ONLY)
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/package/lumaris.nsi INPUT ${PROJECT_BINARY_DIR}/package/lumaris.nsi.in)
configure_file(${package_dir}/README-windows.txt.in ${PROJECT_BINARY_DIR}/package/README.txt @ONLY NEWLINE_STYLE CRLF)
if(MAKENSIS)
  add_custom_command(OUTPUT ${LUMARIS_SETUP}
    COMMAND ${MAKENSIS} -V2 -NOCD ${PROJECT_BINARY_DIR}/package/lumaris.nsi
    COMMAND ${CMAKE_COMMAND} -DFILE=${LUMARIS_SETUP} -P ${PROJECT_SOURCE_DIR}/platform/backends/win32/print_size.cmake
    DEPENDS lumaris ${PROJECT_BINARY_DIR}/package/lumaris.nsi ${LUMARIS_ICON}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/package VERBATIM)
else()
  add_custom_command(OUTPUT ${LUMARIS_SETUP}
    COMMAND ${CMAKE_COMMAND} -E echo "makensis not found: install Debian's nsis (scripts/deps.sh windows)"
    COMMAND ${CMAKE_COMMAND} -E false VERBATIM)
endif()
add_custom_command(OUTPUT ${LUMARIS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:lumaris> ${PROJECT_BINARY_DIR}/package/lumaris.scr
  COMMAND ${CMAKE_COMMAND} -E rm -f ${LUMARIS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${LUMARIS_ZIP} --format=zip lumaris.scr README.txt
  COMMAND ${CMAKE_COMMAND} -DFILE=${LUMARIS_ZIP} -P ${PROJECT_SOURCE_DIR}/platform/backends/win32/print_size.cmake
  DEPENDS lumaris ${PROJECT_BINARY_DIR}/package/README.txt
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/package VERBATIM)
add_custom_target(windows-package DEPENDS ${LUMARIS_SETUP} ${LUMARIS_ZIP})
