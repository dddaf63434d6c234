# Runs the core include check on small sample sources and expects each to pass or to be
# refused with the reason.
#   cmake -DCHECK=cmake/check_core_includes.cmake -DWORK=DIR -P core_includes_test.cmake
cmake_minimum_required(VERSION 3.22)
# Each case: a name, the sample's text ('\n' for line ends), and "ok" or the expected message.
set(cases
  "std_and_core_headers" "#include <vector>\\n#include <sys/stat.h>\\n#include \"board.h\"" "ok"
  "qt_in_a_comment" "// #include <QString> is for the windows" "ok"
  "qt_class_header" "#include <QString>" "Qt is for the windows"
  "qt_module_path" "  #  include <QtCore/qglobal.h>" "Qt is for the windows"
  "qt_quoted" "#include \"QTimer\"" "Qt is for the windows"
  "window_header" "#include \"game/game_window.h\"" "not a core header"
  "window_header_up_a_folder" "#include \"../game/game_window.h\"" "not a core header"
  "window_header_in_angles" "#include <game/game_window.h>" "not a core header"
  "unknown_header" "#include \"game_window.h\"" "no such header in core/"
)

file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/game/game_window.h" "#pragma once\n")
set(failed "")
list(LENGTH cases n)
math(EXPR last "${n} - 1")
foreach(i RANGE 0 ${last} 3)
  math(EXPR j "${i} + 1")
  math(EXPR k "${i} + 2")
  list(GET cases ${i} name)
  list(GET cases ${j} text)
  list(GET cases ${k} expected)
  string(REPLACE "\\n" "\n" text "${text}")
  # One sample at a time beside the core's one header.
  file(REMOVE_RECURSE "${WORK}/core")
  file(WRITE "${WORK}/core/board.h" "#pragma once\n")
  file(WRITE "${WORK}/core/${name}.cpp" "${text}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -DFOLDER=core -P ${CHECK}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(expected STREQUAL "ok")
    if(NOT result EQUAL 0)
      string(APPEND failed "\n${name}: refused, expected to pass:\n${out}")
    endif()
  elseif(result EQUAL 0)
    string(APPEND failed "\n${name}: passed, expected \"${expected}\"")
  elseif(NOT out MATCHES "${expected}" OR NOT out MATCHES "core/${name}.cpp")
    string(APPEND failed "\n${name}: refused without naming the file and \"${expected}\":\n${out}")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "core include check:${failed}")
endif()
