# Refuses includes that get round the staged include folders (see orbivo/CMakeLists.txt):
# "../" anywhere in the sources, and in the library folders of orbivo/ and server/ a quoted
# include of a bare file name that lies in the including file's own folder.
file(GLOB_RECURSE sources
  ${ROOT}/orbivo/*.h ${ROOT}/orbivo/*.cpp ${ROOT}/server/*.h ${ROOT}/server/*.cpp
  ${ROOT}/common/*.h ${ROOT}/hardlook/*.h ${ROOT}/hardlook/*.cpp ${ROOT}/vizytka/*.h ${ROOT}/vizytka/*.cpp
  ${ROOT}/tests/*.h ${ROOT}/tests/*.cpp ${ROOT}/tools/*.h ${ROOT}/tools/*.cpp)
set(faults)
foreach(src ${sources})
  file(STRINGS ${src} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  get_filename_component(dir ${src} DIRECTORY)
  get_filename_component(own ${src} NAME_WE)
  file(RELATIVE_PATH where ${ROOT} ${src})
  # The library folders: orbivo/<folder>/ and server/<part>/.
  set(library FALSE)
  if(where MATCHES "^(orbivo|server)/[^/]+/[^/]+$")
    set(library TRUE)
  endif()
  foreach(line ${includes})
    if(line MATCHES "[\"<]([^\">]*)[\">]")
      set(name ${CMAKE_MATCH_1})
      if(name MATCHES "(^|/)\\.\\./")
        list(APPEND faults "${where}: ${line}")
      elseif(library AND line MATCHES "\"" AND NOT name MATCHES "/" AND EXISTS ${dir}/${name}
             AND NOT name STREQUAL "${own}.h")
        list(APPEND faults "${where}: ${line}")
      endif()
    endif()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes that get round the staged include folders:\n  ${text}")
endif()
message(STATUS "every include goes through the staged folders")
