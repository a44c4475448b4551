# The layering, enforced by the compiler. Each target's include directory is
# a tree of links to the headers of the project folders it may use (a
# folder's own headers, not its subfolders'), so that an include from any
# other folder is not found. Headers of the toolkits a target may not use
# (Xlib, xcb, FLTK, Wayland) are shadowed by stubs that stop the compiler
# with the rule. tests/check_includes.sh is the second net, over every file.

set(LUMARIS_FORBIDDEN ${PROJECT_BINARY_DIR}/forbidden)

# lumaris_forbid_toolkit(NAME DIRECTORY GLOB...): stubs for the headers of a
# toolkit under DIRECTORY (a folder of the system's include path), matched
# by the globs relative to it.
function(lumaris_forbid_toolkit name directory)
  set(stubs ${LUMARIS_FORBIDDEN}/${name})
  if(NOT directory OR EXISTS ${stubs}/.made)
    return()
  endif()
  file(GLOB_RECURSE headers RELATIVE ${directory} LIST_DIRECTORIES false ${ARGN})
  foreach(header ${headers})
    file(WRITE ${stubs}/${header}
      "#error \"<${header}> (${name}) is not for this folder: see ARCHITECTURE.md and tests/check_includes.sh\"\n")
  endforeach()
  file(WRITE ${stubs}/.made "")
endfunction()

if(NOT LUMARIS_WINDOWS)
  find_path(LUMARIS_TOOLKIT_INCLUDES X11/Xlib.h)
  foreach(toolkit X11 xcb FL)
    lumaris_forbid_toolkit(${toolkit} "${LUMARIS_TOOLKIT_INCLUDES}" "${LUMARIS_TOOLKIT_INCLUDES}/${toolkit}/*")
  endforeach()
  lumaris_forbid_toolkit(wayland "${LUMARIS_TOOLKIT_INCLUDES}" "${LUMARIS_TOOLKIT_INCLUDES}/wayland-*.h")
endif()

# lumaris_uses(TARGET FOLDER... [TOOLKITS NAME...]): the project folders
# (relative to the source root) and the toolkits TARGET's own files may include.
function(lumaris_uses target)
  cmake_parse_arguments(arg "" "" "TOOLKITS" ${ARGN})
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  foreach(folder ${arg_UNPARSED_ARGUMENTS})
    file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h)
    file(MAKE_DIRECTORY ${root}/${folder})
    foreach(header ${headers})
      get_filename_component(name ${header} NAME)
      file(CREATE_LINK ${header} ${root}/${folder}/${name} SYMBOLIC)
    endforeach()
  endforeach()
  target_include_directories(${target} PRIVATE ${root})
  if(NOT LUMARIS_WINDOWS)
    foreach(toolkit X11 xcb FL wayland)
      if(NOT toolkit IN_LIST arg_TOOLKITS AND EXISTS ${LUMARIS_FORBIDDEN}/${toolkit})
        target_include_directories(${target} BEFORE PRIVATE ${LUMARIS_FORBIDDEN}/${toolkit})
      endif()
    endforeach()
  endif()
endfunction()
