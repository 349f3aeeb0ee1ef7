# The layers of the program's folders, and the checks that make the build
# refuse a call, a link or an include upwards (or sideways, between folders
# of one layer). Used by program/CMakeLists.txt, once every folder is added:
#
#   qm_layers("common" "Fendrel" "Vexa Ostrevin" ...)   # the lowest first
#
# A folder's targets may link, and its files include, only the folder's own
# and those of the folders in the layers below it:
# - at configure time, each target's link libraries and include folders;
# - every shared library and plugin is linked with no symbol left undefined,
#   so that one calling a folder it does not link fails to link;
# - every static library but the top layer's is linked whole, with what it
#   links alone, into an executable that is never run (layer_<target>_alone);
# - at build time, each folder's files are read for an #include "…" that
#   names a file of a folder it may not include (layer_<folder>_includes),
#   which a header only the folders above include would otherwise pass.
#
# Run as a script (cmake -P), it is the last check for one folder:
#   -DFOLDER=<folder> -DROOT=<source folder> -DFOLDERS=<every layered folder>
#   -DALLOWED=<the folders it may include> -DSTAMP=<file made when it passes>

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
  file(GLOB_RECURSE files LIST_DIRECTORIES false "${ROOT}/${FOLDER}/*.h" "${ROOT}/${FOLDER}/*.cpp")
  set(refused "")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    get_filename_component(here "${file}" DIRECTORY)
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" name "${line}")
      # Where the compiler would find it: beside the file, else in the
      # folders it may include, else in one it may not.
      set(found "")
      if(EXISTS "${here}/${name}")
        get_filename_component(found "${here}/${name}" REALPATH)
      else()
        foreach(folder IN LISTS ALLOWED FOLDERS)
          if(EXISTS "${ROOT}/${folder}/${name}")
            get_filename_component(found "${ROOT}/${folder}/${name}" REALPATH)
            break()
          endif()
        endforeach()
      endif()
      if(found STREQUAL "")
        continue() # the system's, Qt's, or made by the build
      endif()
      file(RELATIVE_PATH inRoot "${ROOT}" "${found}")
      if(inRoot MATCHES "^\\.\\./")
        continue() # outside the source folder
      endif()
      string(REGEX REPLACE "/.*" "" top "${inRoot}")
      if(NOT top IN_LIST ALLOWED)
        file(RELATIVE_PATH shown "${ROOT}" "${file}")
        string(APPEND refused "\n  ${shown} includes ${inRoot}")
      endif()
    endforeach()
  endforeach()
  if(refused)
    message(FATAL_ERROR "${FOLDER}/ includes only its own files and those of the folders below it:${refused}")
  endif()
  file(TOUCH "${STAMP}")
  return()
endif()

# The library and executable targets a folder defines.
function(qm_folder_targets folder out)
  get_directory_property(all DIRECTORY ${CMAKE_SOURCE_DIR}/${folder} BUILDSYSTEM_TARGETS)
  set(targets "")
  foreach(t IN LISTS all)
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
      list(APPEND targets ${t})
    endif()
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(qm_layers)
  # Each folder's layer, each target's folder.
  set(layer 0)
  set(folders "")
  foreach(entry IN LISTS ARGN)
    math(EXPR layer "${layer} + 1")
    separate_arguments(names UNIX_COMMAND "${entry}")
    foreach(folder IN LISTS names)
      set(layer_of_${folder} ${layer})
      list(APPEND folders ${folder})
      qm_folder_targets(${folder} targets)
      foreach(t IN LISTS targets)
        set(folder_of_${t} ${folder})
      endforeach()
      set(targets_of_${folder} ${targets})
    endforeach()
  endforeach()
  set(top ${layer})

  # A sanitizer build with clang links the sanitizers' runtime into the
  # executables alone, and leaves its symbols undefined in the libraries.
  set(no_undefined ON)
  if(QM_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(no_undefined OFF)
  endif()

  foreach(folder IN LISTS folders)
    set(at ${layer_of_${folder}})
    # The folders it may include: its own and those of the layers below.
    set(allowed ${folder})
    foreach(other IN LISTS folders)
      if(layer_of_${other} LESS at)
        list(APPEND allowed ${other})
      endif()
    endforeach()

    foreach(t IN LISTS targets_of_${folder})
      # What it links.
      get_target_property(links ${t} LINK_LIBRARIES)
      get_target_property(passes ${t} INTERFACE_LINK_LIBRARIES)
      foreach(item IN LISTS links passes)
        string(REGEX MATCHALL "[A-Za-z0-9_.+-]+" words "${item}")
        foreach(word IN LISTS words)
          if(DEFINED folder_of_${word} AND NOT folder_of_${word} IN_LIST allowed)
            message(FATAL_ERROR "${t} (${folder}/, layer ${at}) links ${word} (${folder_of_${word}}/, layer "
              "${layer_of_${folder_of_${word}}}): a folder links only its own libraries and those of the "
              "folders below it")
          endif()
        endforeach()
      endforeach()
      # The folders it includes from, and those it hands on.
      get_target_property(includes ${t} INCLUDE_DIRECTORIES)
      get_target_property(handed ${t} INTERFACE_INCLUDE_DIRECTORIES)
      foreach(dir IN LISTS includes handed)
        string(REGEX REPLACE "^\\$<BUILD_INTERFACE:(.*)>$" "\\1" dir "${dir}")
        if(NOT dir OR dir MATCHES "^\\$<" OR NOT IS_ABSOLUTE "${dir}")
          continue()
        endif()
        file(RELATIVE_PATH inBuild "${CMAKE_BINARY_DIR}" "${dir}")
        file(RELATIVE_PATH inRoot "${CMAKE_SOURCE_DIR}" "${dir}")
        if(NOT inBuild MATCHES "^\\.\\." OR inRoot MATCHES "^\\.\\.")
          continue() # made by the build, or outside the source folder
        endif()
        string(REGEX REPLACE "/.*" "" from "${inRoot}")
        if(NOT from IN_LIST allowed)
          message(FATAL_ERROR "${t} (${folder}/, layer ${at}) includes from ${dir}: a folder includes only its "
            "own files and those of the folders below it")
        endif()
      endforeach()

      # What it calls.
      get_target_property(type ${t} TYPE)
      if(type MATCHES "^(SHARED|MODULE)_LIBRARY$" AND no_undefined)
        target_link_options(${t} PRIVATE -Wl,--no-undefined)
      elseif(type STREQUAL "STATIC_LIBRARY" AND at LESS top)
        add_executable(layer_${t}_alone ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/LayerAlone.cpp)
        target_link_libraries(layer_${t}_alone PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${t}>")
        set_target_properties(layer_${t}_alone PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
      endif()
    endforeach()

    # What its files include.
    file(GLOB_RECURSE files CONFIGURE_DEPENDS LIST_DIRECTORIES false
      ${CMAKE_SOURCE_DIR}/${folder}/*.h ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/layer_${folder}_includes.stamp)
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} -DROOT=${CMAKE_SOURCE_DIR} "-DFOLDERS=${folders}"
        "-DALLOWED=${allowed}" -DSTAMP=${stamp} -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
      DEPENDS ${files} ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
      COMMENT "Checking that ${folder}/ includes nothing of the folders above it"
      VERBATIM)
    add_custom_target(layer_${folder}_includes ALL DEPENDS ${stamp})
  endforeach()
endfunction()
