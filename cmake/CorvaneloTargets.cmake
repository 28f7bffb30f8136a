# Unity translation units: most of a clean build goes to parsing the Qt and
# standard headers again for every file, so the files of a target are compiled
# a few at a time as one unit. tools/unity_groups.py chooses which files may
# share a unit (none declares for itself a name another one uses) and writes
# the units into build/unity/; a test checks them against the sources, which
# may have changed since they were written. CORVANEL_UNITY_SIZE=1 compiles
# every file on its own.
set(CORVANEL_UNITY_SIZE 8 CACHE STRING "Source files compiled together in one unit (1: each alone)")
find_package(Python3 COMPONENTS Interpreter)

# corvanel_unity_sources(<name> <out-var> sources...): the sources with the
# .cpp files that join a unit replaced by the unit (they stay in the list,
# marked as not compiled on their own, so that editors still see them).
function(corvanel_unity_sources name out_var)
  set(cpp ${ARGN})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  list(LENGTH cpp count)
  if(CORVANEL_UNITY_SIZE LESS 2 OR NOT Python3_Interpreter_FOUND OR count LESS 2)
    set(${out_var} ${ARGN} PARENT_SCOPE)
    return()
  endif()
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/unity_groups.py
            --root ${CMAKE_SOURCE_DIR} --out ${CMAKE_BINARY_DIR}/unity --name ${name}
            --size ${CORVANEL_UNITY_SIZE} ${cpp}
    OUTPUT_VARIABLE compiled
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "tools/unity_groups.py failed for ${name}")
  endif()
  string(STRIP "${compiled}" compiled)
  string(REPLACE "\n" ";" compiled "${compiled}")
  set(joined ${cpp})
  list(REMOVE_ITEM joined ${compiled})
  if(joined)
    set_source_files_properties(${joined} PROPERTIES HEADER_FILE_ONLY ON)
  endif()
  set(units ${compiled})
  list(REMOVE_ITEM units ${cpp})
  set(${out_var} ${ARGN} ${units} PARENT_SCOPE)
endfunction()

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
  corvanel_unity_sources(${target} sources ${sources})
  if(ARG_SHARED)
    add_library(${target} SHARED ${sources})
  else()
    add_library(${target} STATIC ${sources})
  endif()
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
endfunction()
