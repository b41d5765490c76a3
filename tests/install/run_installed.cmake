# Installs the build into a fresh DESTDIR and runs the installed-layout test against it.
set(root ${BUILD}/install-test)
file(REMOVE_RECURSE ${root})
file(MAKE_DIRECTORY ${root}/home)
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${root}/dest
                        ${CMAKE_COMMAND} --install ${BUILD} --prefix /usr
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen HOME=${root}/home
                        --unset=XDG_DATA_HOME --unset=ORBIVO_DATA_DIR
                        ${TEST} ${root}/dest/usr ${root}/home
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed-layout test failed: ${rc}")
endif()
