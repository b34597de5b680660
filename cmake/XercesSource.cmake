# Builds Xerces-C++ from its source in third_party/xerces-c (upstream's
# release with our patch series applied, see third_party/README.md) as a
# static library, and makes XercesC::XercesC name it for every target.
#
# The parser is built in the build tree that asks for it (OSTREL_XERCES_BUILD_DIR,
# by default the folder xerces of that tree), in Release and uninstrumented.
# The presets of the test command name one folder for both of their builds,
# so the test command compiles the parser once. A fuzzing build compiles it
# with the fuzzers' instrumentation, since most of the input handling is
# inside the parser.
#
# Configured as Debian's library is, less the network: no network accessor
# (the parser never fetches; --fetch goes through libcurl, loaded by the
# engine), the ICU transcoder, messages kept in memory.
include(ExternalProject)
find_package(ICU REQUIRED COMPONENTS uc)
# A few of the parser's sources are C (replacements for string functions):
# its build is handed our C compiler and flags, or it would pick the system's
# default compiler for them, uninstrumented in a fuzzing build.
enable_language(C)

set(source ${PROJECT_SOURCE_DIR}/third_party/xerces-c)
if(OSTREL_FUZZ)
  # Undefined behaviour in the parser stops the fuzzer as it does in our
  # code: a fault that is only printed is not a finding.
  set(flags "-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer")
else()
  set(flags "")
endif()
# For work on the parser itself: its own compile flags, say
# "-g -O1 -fsanitize=address -fno-omit-frame-pointer" to see its faults with
# their lines. Give such a build a folder of its own (OSTREL_XERCES_BUILD_DIR).
set(OSTREL_XERCES_FLAGS "" CACHE STRING "Extra compile flags for the parser built from its source")
string(STRIP "${flags} ${OSTREL_XERCES_FLAGS}" flags)
set(OSTREL_XERCES_BUILD_DIR ${PROJECT_BINARY_DIR}/xerces CACHE PATH "Where Xerces-C++ is built from its source")
set(folder ${OSTREL_XERCES_BUILD_DIR})
set(archive ${folder}/src/libxerces-c.a)

set(launcher "")
if(CMAKE_CXX_COMPILER_LAUNCHER)
  set(launcher -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
               -DCMAKE_C_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

# Only the library is built (not the library's own tests and samples), and
# used where it is built: its headers are the source's and the one the
# configuration generates.
ExternalProject_Add(xerces_source
  SOURCE_DIR ${source}
  BINARY_DIR ${folder}
  CMAKE_ARGS
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
    -DCMAKE_CXX_FLAGS=${flags}
    -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER}
    -DCMAKE_C_FLAGS=${flags}
    ${launcher}
    -DBUILD_SHARED_LIBS=OFF
    -Dnetwork=OFF
    -Dtranscoder=icu
    -Dmessage-loader=inmemory
    -Dthreads=ON
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${folder} --target xerces-c
  INSTALL_COMMAND ""
  # The parser's source may change between builds (our own fixes): its
  # build is asked each time and does nothing when nothing changed.
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${archive}
  # The parser's own warnings are its maintainers' business: its output is
  # kept in log files in the build folder and shown only when a step fails.
  LOG_CONFIGURE ON
  LOG_BUILD ON
  LOG_OUTPUT_ON_FAILURE ON
)

# The include folders must exist when the build is configured.
file(MAKE_DIRECTORY ${folder}/src)
add_library(ostrel_xerces INTERFACE)
target_include_directories(ostrel_xerces SYSTEM INTERFACE ${source}/src ${folder}/src)
# The parser calls ICU for the encodings it does not read itself and for some
# pattern classes. An executable whose OSTREL_ICU_ON_FIRST_USE property is
# set gets ICU opened on the first such call (engine/binding/IcuOnFirstUse.h)
# instead of linked; the others link it.
target_link_libraries(ostrel_xerces INTERFACE ${archive} Threads::Threads
  "$<IF:$<BOOL:$<TARGET_PROPERTY:OSTREL_ICU_ON_FIRST_USE>>,ostrel_icu_on_first_use,ICU::uc>")
add_dependencies(ostrel_xerces xerces_source)
add_library(XercesC::XercesC ALIAS ostrel_xerces)
message(STATUS "Xerces-C++: built from third_party/xerces-c in ${folder}")
