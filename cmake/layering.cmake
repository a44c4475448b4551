# The layering, enforced by the compiler. Each target's include directory is
# a tree of links to the headers of the project folders it may use (a
# folder's own headers, not its subfolders'), so that an include from any
# other folder is not found. Headers of the toolkits a target may not use
# (Xlib, xcb, FLTK, Wayland) are shadowed by stubs that stop the compiler
# with the rule. What each folder may use is written once, in
# cmake/layering.txt; tests/check_includes.sh reads it too, the second net,
# over every file.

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
      "#error \"<${header}> (${name}) is not for this folder: see cmake/layering.txt\"\n")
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

# The table of what each folder may include, written once in
# cmake/layering.txt: LUMARIS_RULE_<name> holds the words of each rule.
set(LUMARIS_LAYERING ${PROJECT_SOURCE_DIR}/cmake/layering.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${LUMARIS_LAYERING})
file(STRINGS ${LUMARIS_LAYERING} lumaris_layering_lines)
foreach(line IN LISTS lumaris_layering_lines)
  string(REGEX REPLACE "#.*" "" line "${line}")
  if(line MATCHES "^[ \t]*$")
    continue()
  elseif(NOT line MATCHES "^([^: \t]+):(.*)$")
    message(FATAL_ERROR "${LUMARIS_LAYERING}: not a rule (NAME: WORD...): ${line}")
  endif()
  set(name ${CMAKE_MATCH_1})
  string(REGEX MATCHALL "[^ \t]+" words "${CMAKE_MATCH_2}")
  list(APPEND LUMARIS_RULE_${name} ${words})
endforeach()

# lumaris_rule_words(NAME OUT): the words of NAME's rule, each @SET replaced by SET's words.
function(lumaris_rule_words name out)
  if(NOT DEFINED LUMARIS_RULE_${name})
    message(FATAL_ERROR "${LUMARIS_LAYERING} has no rule ${name}")
  endif()
  set(result)
  foreach(word IN LISTS LUMARIS_RULE_${name})
    if(word MATCHES "^@(.+)$")
      lumaris_rule_words(${CMAKE_MATCH_1} words)
      list(APPEND result ${words})
    else()
      list(APPEND result ${word})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# lumaris_uses(TARGET RULE): TARGET's files may include what RULE (a folder
# or a file of cmake/layering.txt, the target's own) allows. Its include path
# holds the headers of those folders and of the folders they may use in turn;
# the toolkits RULE does not name are stubbed.
function(lumaris_uses target rule)
  if(ARGN)
    message(FATAL_ERROR "lumaris_uses(${target} ${rule} ${ARGN}): name the target's rule alone; "
                        "what it may include is written in ${LUMARIS_LAYERING}")
  endif()
  lumaris_rule_words(${rule} words)
  set(toolkits)
  set(folders)
  foreach(word IN LISTS words)
    if(word MATCHES "^<(X11|xcb|FL)/")
      list(APPEND toolkits ${CMAKE_MATCH_1})
    elseif(word MATCHES "^<wayland-")
      list(APPEND toolkits wayland)
    endif()
  endforeach()
  while(words)
    list(POP_FRONT words word)
    if(word MATCHES "^<" OR word IN_LIST folders)
      continue()
    endif()
    list(APPEND folders ${word})
    if(DEFINED LUMARIS_RULE_${word})
      lumaris_rule_words(${word} more)
      list(APPEND words ${more})
    endif()
  endwhile()
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  foreach(folder IN LISTS folders)
    # Folders of generated headers (generated, protocols) are not in the source tree.
    if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${folder})
      continue()
    endif()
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
      if(NOT toolkit IN_LIST toolkits AND EXISTS ${LUMARIS_FORBIDDEN}/${toolkit})
        target_include_directories(${target} BEFORE PRIVATE ${LUMARIS_FORBIDDEN}/${toolkit})
      endif()
    endforeach()
  endif()
endfunction()
