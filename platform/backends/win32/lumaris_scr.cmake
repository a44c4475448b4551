# lumaris.scr: the layer and the system code on the real <windows.h>, with
# the Win32 backend around them; linked statically, Windows' own DLLs only.
enable_language(RC)
set(win32_dir ${PROJECT_SOURCE_DIR}/platform/backends/win32)
set(generated ${PROJECT_BINARY_DIR}/generated)
configure_file(${win32_dir}/lumaris.rc.in ${generated}/lumaris.rc @ONLY)
configure_file(${win32_dir}/lumaris.manifest.in ${generated}/lumaris.manifest @ONLY)
# The English captions: po/en.po, the Linux programs' catalog, compiled in
# (included as "generated/en_captions.inc").
set(captions ${PROJECT_BINARY_DIR}/captions/generated/en_captions.inc)
add_custom_command(OUTPUT ${captions}
  COMMAND ${CMAKE_COMMAND} -DPO=${PROJECT_SOURCE_DIR}/po/en.po -DOUT=${captions}
    -P ${win32_dir}/po_table.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/po/en.po ${win32_dir}/po_table.cmake VERBATIM)
# The backend is a library; the program is its main beside it.
add_library(lumaris_win32 STATIC
  ${captions}
  ${win32_dir}/box_peers.cpp
  ${win32_dir}/button_peers.cpp
  ${win32_dir}/captions.cpp
  ${win32_dir}/companions.cpp
  ${win32_dir}/dpi_scaling.cpp
  ${win32_dir}/form_creation.cpp
  ${win32_dir}/form_input.cpp
  ${win32_dir}/form_painting.cpp
  ${win32_dir}/form_placement.cpp
  ${win32_dir}/form_proc.cpp
  ${win32_dir}/monitors.cpp
  ${win32_dir}/peer_support.cpp
  ${win32_dir}/saver_copies.cpp
  ${win32_dir}/text_peers.cpp
  ${win32_dir}/value_peers.cpp
  ${win32_dir}/wide_text.cpp
  ${win32_dir}/win32_controls.cpp
  ${win32_dir}/win32_desktop.cpp
  ${win32_dir}/win32_forms.cpp
  ${win32_dir}/win32_loop.cpp
  ${win32_dir}/win32_services.cpp)
lumaris_uses(lumaris_win32 platform/backends/win32)
target_include_directories(lumaris_win32 PRIVATE ${PROJECT_BINARY_DIR}/captions)
target_link_libraries(lumaris_win32 PRIVATE lumaris_layer)
add_executable(lumaris WIN32 ${win32_dir}/main.cpp ${generated}/lumaris.rc)
lumaris_uses(lumaris platform/backends/win32/main.cpp)
set_source_files_properties(${generated}/lumaris.rc PROPERTIES
  INCLUDE_DIRECTORIES "${PROJECT_SOURCE_DIR}/cmake/packaging;${generated}"
  OBJECT_DEPENDS "${generated}/lumaris.manifest;${PROJECT_SOURCE_DIR}/cmake/packaging/lumaris.ico")
target_link_libraries(lumaris PRIVATE lumaris_app lumaris_win32 lumaris_layer user32 gdi32 advapi32 shell32)
# Hardened: no-execute data, a relocatable image (ASLR), terminal-server aware,
# the whole 4 GB of address space on 64-bit Windows; no debug sections in the
# Release module.
target_link_options(lumaris PRIVATE -static -static-libgcc -static-libstdc++
  LINKER:--nxcompat,--dynamicbase,--tsaware,--large-address-aware "$<$<CONFIG:Release,MinSizeRel>:-s>")
set_target_properties(lumaris PROPERTIES SUFFIX ".scr")
add_custom_command(TARGET lumaris POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DFILE=$<TARGET_FILE:lumaris> -P ${win32_dir}/print_size.cmake VERBATIM)
# For the tests under Wine: what Win32 says about the windows, from inside.
add_executable(probe ${PROJECT_SOURCE_DIR}/tests/e2e/win32/probe.cpp)
target_link_options(probe PRIVATE -static)
# Loaded by the probe's hook into a program's process, to measure there.
add_library(probe_hook SHARED ${PROJECT_SOURCE_DIR}/tests/e2e/win32/probe_hook.cpp)
set_target_properties(probe_hook PROPERTIES PREFIX "")
target_link_options(probe_hook PRIVATE -static LINKER:--kill-at)
add_dependencies(probe probe_hook)
include(${PROJECT_SOURCE_DIR}/cmake/packaging/windows_package.cmake)
include(${PROJECT_SOURCE_DIR}/tests/conformance/win32/conformance_win32.cmake)
