# Checks on the build graph that building the program builds what it loads at
# run time (the reader plugins, the Access catalogue reader): an IDE's Run, or
# "cmake --build build --target Quillmkr", must give a program that opens
# databases.
#   cmake -DNINJA=... -DBUILD=<build folder> -DPROGRAM=<file> -DNEEDS=<file>|<file>... -P BuildsWhatItLoads.cmake
cmake_minimum_required(VERSION 3.25)
file(RELATIVE_PATH program "${BUILD}" "${PROGRAM}")
execute_process(COMMAND "${NINJA}" -C "${BUILD}" -t inputs "${program}"
                OUTPUT_VARIABLE inputs RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ninja could not list what ${program} is built from")
endif()
string(REPLACE "\n" ";" inputs "${inputs}")
string(REPLACE "|" ";" needs "${NEEDS}")
foreach(need IN LISTS needs)
  file(RELATIVE_PATH need "${BUILD}" "${need}")
  if(NOT need IN_LIST inputs)
    message(FATAL_ERROR "building ${program} does not build ${need}, which it loads")
  endif()
endforeach()
