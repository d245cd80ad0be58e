# Helpers shared by every subsystem folder.

# The allowed dependencies between the subsystems (the top folders), written
# down here and nowhere else. A library may link libraries of its own
# subsystem and of the subsystems listed for it; the lists are closed under
# "links" (what a listed subsystem may link is listed too). In the layers: an
# engine library links engine libraries only and never Qt; a UI library links
# UI and engine libraries. Nothing links the programs' folder `app` except the
# programs, the tests and the benchmarks.
set(KOLMA_ERLAUBT_core "")
set(KOLMA_ERLAUBT_setup core)
set(KOLMA_ERLAUBT_images core)
set(KOLMA_ERLAUBT_upload core setup)
set(KOLMA_ERLAUBT_orders core setup)
set(KOLMA_ERLAUBT_autouploader core)
set(KOLMA_ERLAUBT_app core setup images upload orders autouploader)

set_property(GLOBAL PROPERTY KOLMA_LIBS "")

# Records the subsystem (the top folder of the defining CMakeLists.txt) and the
# layer of a library for kolma_pruefe_abhaengigkeiten.
function(_kolma_merke_library name schicht)
  file(RELATIVE_PATH ordner ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" teil "${ordner}")
  if(NOT DEFINED KOLMA_ERLAUBT_${teil})
    message(FATAL_ERROR "Library ${name} in ${ordner}: the folder ${teil} has no entry in the allowed dependencies (cmake/Kolma.cmake).")
  endif()
  set_target_properties(${name} PROPERTIES KOLMA_TEIL ${teil} KOLMA_SCHICHT ${schicht})
  set_property(GLOBAL APPEND PROPERTY KOLMA_LIBS ${name})
endfunction()

# An engine library: standard C++ plus the non-Qt libraries; must never link Qt.
function(kolma_engine_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  _kolma_merke_library(${name} engine)
endfunction()

# A UI library: Qt Widgets on top of engine libraries.
function(kolma_ui_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PUBLIC Qt6::Widgets)
  _kolma_merke_library(${name} ui)
endfunction()

# One line per test program: kolma_test(<name> <sources...> [QT] [FTP] LIBS <libraries...>)
# QT: the test uses Qt (widgets offscreen, moc).
# FTP: the test talks to the shared test FTP server; such tests run one at a
# time (pyftpdlib may lose a passive data connection when sessions of parallel
# test programs open theirs in the same moment).
# The Windows build leaves out the test programs of tests/windows/ausnahmen.txt
# (each with its reason there) and, without Qt, those of the windows.
function(kolma_test name)
  cmake_parse_arguments(KT "QT;FTP" "" "LIBS" ${ARGN})
  if(NOT KOLMA_QT AND (KT_QT OR "${KT_LIBS}" MATCHES "_ui(;|$)"))
    return()
  endif()
  if(WIN32)
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${PROJECT_SOURCE_DIR}/tests/windows/ausnahmen.txt)
    file(STRINGS ${PROJECT_SOURCE_DIR}/tests/windows/ausnahmen.txt ausnahmen REGEX "^[a-z]")
    foreach(zeile IN LISTS ausnahmen)
      string(REGEX REPLACE "[ 	].*" "" ausnahme "${zeile}")
      if(ausnahme STREQUAL name)
        return()
      endif()
    endforeach()
  endif()
  add_executable(${name} ${KT_UNPARSED_ARGUMENTS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(KT_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE Qt6::Widgets Qt6::Test)
  endif()
  target_link_libraries(${name} PRIVATE ${KT_LIBS} kolma_testhilfe GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE KOLMA_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
                                             KOLMA_BIN="${CMAKE_BINARY_DIR}/bin")
  set(eigenschaften ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(KT_FTP)
    list(APPEND eigenschaften RESOURCE_LOCK kolma_ftp)
  endif()
  if(CMAKE_CROSSCOMPILING)
    # not runnable here: scripts/windows/test.sh runs the programs under wine
    return()
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30 PROPERTIES ${eigenschaften})
endfunction()

# add_dependencies for a test program that this build may have left out.
function(kolma_test_abhaengig name)
  if(TARGET ${name})
    add_dependencies(${name} ${ARGN})
  endif()
endfunction()

function(_kolma_sammle_links target out)
  set(result "")
  set(todo ${target})
  set(gesehen "")
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST gesehen)
      continue()
    endif()
    list(APPEND gesehen ${t})
    if(NOT TARGET ${t})
      list(APPEND result ${t})
      continue()
    endif()
    get_target_property(aliased ${t} ALIASED_TARGET)
    if(aliased)
      list(APPEND todo ${aliased})
    endif()
    list(APPEND result ${t})
    get_target_property(libs ${t} LINK_LIBRARIES)
    get_target_property(ilibs ${t} INTERFACE_LINK_LIBRARIES)
    foreach(l IN LISTS libs ilibs)
      if(l AND NOT l MATCHES "NOTFOUND$" AND NOT l MATCHES "^\\$<")
        list(APPEND todo ${l})
      endif()
    endforeach()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Whether library `lib` may link `l` (a library or any other link item);
# the reason in `out` when not, else empty.
function(_kolma_verbot lib l out)
  get_property(libs GLOBAL PROPERTY KOLMA_LIBS)
  get_target_property(teil ${lib} KOLMA_TEIL)
  get_target_property(schicht ${lib} KOLMA_SCHICHT)
  set(erlaubt ${teil} ${KOLMA_ERLAUBT_${teil}})
  set(grund "")
  if(schicht STREQUAL "engine" AND l MATCHES "Qt6|Qt::|Qt5")
    set(grund "Engine library ${lib} links Qt (${l}); engine code must stay free of Qt.")
  elseif(l IN_LIST libs AND NOT l STREQUAL lib)
    get_target_property(lteil ${l} KOLMA_TEIL)
    get_target_property(lschicht ${l} KOLMA_SCHICHT)
    if(NOT lteil IN_LIST erlaubt)
      set(grund "Library ${lib} (${teil}) links ${l} (${lteil}); ${teil} may link only: ${erlaubt} (cmake/Kolma.cmake).")
    elseif(schicht STREQUAL "engine" AND lschicht STREQUAL "ui")
      set(grund "Engine library ${lib} links the UI library ${l}; the engine knows no windows.")
    endif()
  endif()
  set(${out} "${grund}" PARENT_SCOPE)
endfunction()

# Configuration fails when a library links a library it must not: another
# subsystem than the allowed ones, a UI library from the engine layer, or Qt
# from the engine layer. The direct links are looked at first (they name the
# culprit), then everything reached through other targets.
function(kolma_pruefe_abhaengigkeiten)
  get_property(libs GLOBAL PROPERTY KOLMA_LIBS)
  foreach(lib IN LISTS libs)
    get_target_property(direkt ${lib} LINK_LIBRARIES)
    get_target_property(idirekt ${lib} INTERFACE_LINK_LIBRARIES)
    foreach(l IN LISTS direkt idirekt)
      _kolma_verbot(${lib} "${l}" grund)
      if(grund)
        message(FATAL_ERROR "${grund}")
      endif()
    endforeach()
  endforeach()
  foreach(lib IN LISTS libs)
    _kolma_sammle_links(${lib} alle)
    foreach(l IN LISTS alle)
      _kolma_verbot(${lib} "${l}" grund)
      if(grund)
        message(FATAL_ERROR "${grund} (reached through other targets)")
      endif()
    endforeach()
  endforeach()
endfunction()
