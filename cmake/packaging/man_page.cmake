# cmake -DTEMPLATE=page.in -DTOOL=lumaris-options -DTOOL_ARGS="man;..." -DVERSION=x.y.z -DOUTPUT=page -P man_page.cmake
# A man page from its template: @PROJECT_VERSION@, and @OPTIONS@ with the
# settings' options as lumaris-options lists them from the settings table.
execute_process(COMMAND ${TOOL} ${TOOL_ARGS} OUTPUT_VARIABLE OPTIONS RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${TOOL} ${TOOL_ARGS} failed: ${failed}")
endif()
set(PROJECT_VERSION ${VERSION})
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
