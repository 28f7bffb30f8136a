# corvanel_area_library(<target> <folder> [SHARED] [RECURSE] [EXCLUDE files...] [LIBS libs...])
#
# A library made of every source file of one folder. Files are globbed with
# CONFIGURE_DEPENDS, so a new file is picked up by the next build without
# touching any CMakeLists. A folder with no sources yet gives an interface
# library, so that dependants link against it all the same.
function(corvanel_area_library target folder)
  cmake_parse_arguments(ARG "SHARED;RECURSE" "" "EXCLUDE;LIBS" ${ARGN})
  set(patterns
    ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h
    ${CMAKE_SOURCE_DIR}/${folder}/*.qrc ${CMAKE_SOURCE_DIR}/${folder}/*.ui)
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${patterns})
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  endif()
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${excluded})
  endforeach()
  set(has_cpp FALSE)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.cpp$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  if(NOT has_cpp)
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_LIBS})
    return()
  endif()
  if(ARG_SHARED)
    add_library(${target} SHARED ${sources})
  else()
    add_library(${target} STATIC ${sources})
  endif()
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
endfunction()
