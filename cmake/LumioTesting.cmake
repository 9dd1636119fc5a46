# lumio_add_test(<name> SOURCES <files...> LIBS <targets...> LABEL unit|widget|desktop|net|web
#                [TIMEOUT <s>] [FIXTURES <names...>] [ENV <VAR=value...>])
# One executable per test class; the label decides the environment it runs in. A desktop test also
# gets the shared X server, the fake chat window's path as LUMIO_FAKE_CHAT and the X focus lock.
set(LUMIO_TEST_DISPLAY ":87" CACHE STRING "X display the desktop-test fixture starts Xvfb on")

function(lumio_add_test name)
  cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES;LIBS;FIXTURES;ENV" ${ARGN})
  if(NOT T_LABEL)
    set(T_LABEL unit)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  # Each test has a home of its own under the build folder: what a test's process writes through
  # the desktop's folders (the library's location record, settings) never reaches the user's.
  set(home "${CMAKE_BINARY_DIR}/test-homes/${name}")
  set(env "LUMIO_SOURCE_DIR=${CMAKE_SOURCE_DIR}" "LUMIO_BINARY_DIR=${CMAKE_BINARY_DIR}"
          "XDG_CONFIG_HOME=${home}/config" "XDG_DATA_HOME=${home}/data" "XDG_CACHE_HOME=${home}/cache" ${T_ENV})
  set(fixtures ${T_FIXTURES})
  if(T_LABEL STREQUAL "widget" OR T_LABEL STREQUAL "web")
    list(APPEND env "QT_QPA_PLATFORM=offscreen" "QTWEBENGINE_DISABLE_SANDBOX=1"
                    "QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu --no-sandbox")
  elseif(T_LABEL STREQUAL "desktop")
    list(APPEND env "QT_QPA_PLATFORM=xcb" "DISPLAY=${LUMIO_TEST_DISPLAY}")
    list(APPEND fixtures XServer)
  else()
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS ${T_LABEL} ENVIRONMENT "${env}" TIMEOUT ${T_TIMEOUT})
  if(fixtures)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "${fixtures}")
  endif()
  if(T_LABEL STREQUAL "desktop")
    # Focus and window-manager timing on the shared X server: nothing else runs beside them.
    set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE RESOURCE_LOCK XServerFocus)
    # Every desktop test may put a small chat window on the screen (tests/support/fake_chat.cpp).
    target_compile_definitions(${name} PRIVATE LUMIO_FAKE_CHAT="$<TARGET_FILE:fake_chat>")
    add_dependencies(${name} fake_chat)
  endif()
endfunction()
