# Links Xerces-C++ from its static archive when one is installed (Debian's
# libxerces-c-dev ships it), for every target that uses XercesC::XercesC.
#
# The shared library costs each process more than checking a small file:
# the dynamic loader resolves its eleven thousand symbol references by name,
# and it brings in its network library with some thirty more libraries (TLS,
# Kerberos, LDAP...) to map and relocate. Linked statically, the references
# are resolved when linking and the network library is left out: its calls
# are answered by engine/binding/NoNetwork.cpp, since the parser never
# fetches anything itself (a fetch the user asks for goes through libcurl
# loaded at run time, engine/fetching/CurlLibrary.cpp).
#
# OSTREL_XERCES_ARCHIVE=OFF keeps the shared library.
option(OSTREL_XERCES_ARCHIVE "Link Xerces-C++ from its static archive when it is installed" ON)

if(OSTREL_XERCES_ARCHIVE)
  find_library(OSTREL_XERCES_ARCHIVE_PATH NAMES libxerces-c.a)
  find_package(ICU COMPONENTS uc)
  if(OSTREL_XERCES_ARCHIVE_PATH AND ICU_FOUND)
    add_library(ostrel_no_network STATIC ${PROJECT_SOURCE_DIR}/engine/binding/NoNetwork.cpp)
    foreach(suffix "" _RELEASE _DEBUG)
      get_target_property(location XercesC::XercesC IMPORTED_LOCATION${suffix})
      if(location)
        set_target_properties(XercesC::XercesC PROPERTIES IMPORTED_LOCATION${suffix} "${OSTREL_XERCES_ARCHIVE_PATH}")
      endif()
    endforeach()
    # The archive's own needs, after it on the link line.
    set_property(TARGET XercesC::XercesC APPEND PROPERTY
      INTERFACE_LINK_LIBRARIES ostrel_no_network ICU::uc Threads::Threads)
    message(STATUS "Xerces-C++: static archive ${OSTREL_XERCES_ARCHIVE_PATH}")
  else()
    message(STATUS "Xerces-C++: shared library (no static archive or ICU found)")
  endif()
endif()
