# No nested event loop in Orbivo and in the teacher's window: a window that asks opens its dialog
# with open() (or show()) and hears the answer through a signal or a continuation, so the
# classroom's poll and the server's lines go on while the dialog is up.
#
# The rule, over every .cpp and .h of orbivo/ and server/: a call of exec, with or without
# arguments, is refused -
#   - on an object or pointer ("dialog.exec()", "menu->exec(pos)", "loop.exec()"),
#   - bare inside a class ("exec();", QDialog::exec() called by a dialog on itself),
#   - through a class name ("QDialog::exec()", "QMenu::exec(...)"),
# except
#   - in the programs' entry files (main.cpp, windowmain.cpp): main() runs the application's own
#     loop, app.exec(), and may show the error that stops a program before that loop exists;
#   - on a database query: a name the same file declares as a QSqlQuery ("QSqlQuery q(db)",
#     "QSqlQuery &query") runs SQL, it opens no window.
# Lines that are comments (starting with //) are not calls.
# Arguments: ROOT (the source tree). With PROBE (a file) and PROBE_AS (a path in the tree), only
# the probe is scanned, as if it stood at that path.
cmake_minimum_required(VERSION 3.22)
if(NOT ROOT)
  message(FATAL_ERROR "check_dialog_loops.cmake needs ROOT")
endif()
if(PROBE)
  set(sources ${ROOT}/${PROBE_AS})
else()
  file(GLOB_RECURSE sources ${ROOT}/orbivo/*.cpp ${ROOT}/orbivo/*.h ${ROOT}/server/*.cpp ${ROOT}/server/*.h)
endif()
set(faults)
foreach(src ${sources})
  file(RELATIVE_PATH where ${ROOT} ${src})
  get_filename_component(name ${src} NAME)
  if(name STREQUAL "main.cpp" OR name STREQUAL "windowmain.cpp")
    continue()
  endif()
  set(read ${src})
  if(PROBE)
    set(read ${PROBE})
  endif()
  file(STRINGS ${read} lines REGEX "exec[ \t]*\\(|QSqlQuery")
  # The names this file gives its database queries.
  set(queries)
  foreach(line ${lines})
    string(REGEX MATCHALL "QSqlQuery[ \t&*]+[A-Za-z_][A-Za-z0-9_]*" declared "${line}")
    foreach(d ${declared})
      string(REGEX REPLACE "^QSqlQuery[ \t&*]+" "" d "${d}")
      list(APPEND queries ${d})
    endforeach()
  endforeach()
  foreach(line ${lines})
    if(line MATCHES "^[ \t]*//" OR NOT line MATCHES "exec[ \t]*\\(")
      continue()
    endif()
    string(REGEX MATCHALL "[A-Za-z0-9_]*[ \t]*(\\.|->|::)?[ \t]*exec[ \t]*\\(" calls "${line}")
    foreach(call ${calls})
      if(call MATCHES "^([A-Za-z_][A-Za-z0-9_]*)[ \t]*(\\.|->)")
        if(CMAKE_MATCH_1 IN_LIST queries)
          continue()
        endif()
      elseif(call MATCHES "[A-Za-z0-9_]exec[ \t]*\\($")
        # The end of a longer name ("m_exec(", "doexec("): not a call of exec.
        continue()
      endif()
      string(STRIP "${call}" shown)
      list(APPEND faults "${where}: ${shown}...")
      break()
    endforeach()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Nested event loops (open the dialog with open() and answer through a signal):\n  ${text}")
endif()
message(STATUS "no nested event loop outside the programs' main()")
