# Fails the build when a source includes what its layer may not see: a
# library's headers outside the layer that wraps it, a private header of the
# binding outside it, or a header reached by a path into another layer's
# folder ("binding/...", "../..."), which include paths alone cannot stop
# for code in the engine's own folder.
#
# Run as: cmake -DSOURCE_DIR=<project> -P cmake/LayerCheck.cmake

# Each rule: a regular expression for an include line, a bar, and the
# folders (relative to the project, separated by commas) whose files may
# hold it.
set(rules
  "#include <xercesc/|engine/binding/,tests/engine/binding/,tests/cli/,bench/"
  "#include <libxml/|engine/base/LibXml2.h"
  "#include \"LibXml2\\.h\"|engine/base/LibXml2.cpp,engine/base/Locations.cpp,engine/catalogs/"
  "#include <curl/|engine/fetching/"
  "#include <unicode/|engine/binding/IcuOnFirstUse.cpp"
  "#include \"(binding|catalogs|fetching|base)/|"
  "#include \"\\.\\./|"
)

file(GLOB binding_headers RELATIVE ${SOURCE_DIR}/engine/binding ${SOURCE_DIR}/engine/binding/*.h)
foreach(header IN LISTS binding_headers)
  string(REPLACE "." "\\." pattern "${header}")
  list(APPEND rules "#include \"${pattern}\"|engine/binding/,tests/engine/,bench/")
endforeach()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/engine/*.h ${SOURCE_DIR}/engine/*.cpp
  ${SOURCE_DIR}/cli/*.h ${SOURCE_DIR}/cli/*.cpp
  ${SOURCE_DIR}/ui/*.h ${SOURCE_DIR}/ui/*.cpp
  ${SOURCE_DIR}/tests/*.h ${SOURCE_DIR}/tests/*.cpp
  ${SOURCE_DIR}/bench/*.h ${SOURCE_DIR}/bench/*.cpp)

set(breaches "")
foreach(source IN LISTS sources)
  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^#include ")
  if(NOT includes)
    continue()
  endif()
  foreach(rule IN LISTS rules)
    string(FIND "${rule}" "|" bar REVERSE)
    string(SUBSTRING "${rule}" 0 ${bar} pattern)
    math(EXPR after "${bar} + 1")
    string(SUBSTRING "${rule}" ${after} -1 allowed)
    string(REPLACE "," ";" allowed "${allowed}")
    foreach(line IN LISTS includes)
      if(NOT line MATCHES "${pattern}")
        continue()
      endif()
      set(permitted FALSE)
      foreach(folder IN LISTS allowed)
        string(FIND "${source}" "${folder}" at)
        if(at EQUAL 0)
          set(permitted TRUE)
        endif()
      endforeach()
      if(NOT permitted)
        string(APPEND breaches "  ${source}: ${line}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(breaches)
  message(FATAL_ERROR "Includes that reach past their layer:\n${breaches}")
endif()
