# The tests, benchmarks and fuzz targets (KELPY_TESTS). Unit tests live beside their code in src/, whole
# runs in tests/.
include(GoogleTest)

set(UNIT_TESTS)
foreach(folder IN LISTS KELPY_FOLDERS)
  file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*_test.cpp)
  list(APPEND UNIT_TESTS ${found})
endforeach()
file(GLOB RUN_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*_test.cpp)
add_executable(kelpy_tests ${UNIT_TESTS} ${RUN_TESTS} tests/support/run.cpp tests/support/gif_read.cpp
               tests/support/os.cpp tests/support/virtual_display.cpp tests/support/video_read.cpp)
target_compile_options(kelpy_tests PRIVATE ${KELPY_WARNINGS})
target_include_directories(kelpy_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
# What the build left out, so that the tests of an optional part skip in a build without it.
target_compile_definitions(kelpy_tests PRIVATE
  KELPY_BINARY="$<TARGET_FILE:kelpy>"
  KELPY_TOOLS_DIR="${CMAKE_BINARY_DIR}"
  KELPY_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  KELPY_BUILD_DIR="${CMAKE_BINARY_DIR}"
  KELPY_TERMINUS_DIR="${KELPY_TERMINUS_DIR}"
  KELPY_HAS_WINDOW=$<BOOL:${KELPY_WINDOW}>
  KELPY_HAS_PRINT=$<BOOL:${KELPY_PRINT}>
  KELPY_HAS_VIDEO=$<BOOL:${KELPY_VIDEO}>)
target_link_libraries(kelpy_tests PRIVATE kelpy_system kelpy_tool_headers PNG::PNG GTest::gtest_main)
add_dependencies(kelpy_tests kelpy kelpy-font kelpy-scramble kelpy-rom-font-gen)
gtest_discover_tests(kelpy_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)

# The window backend's unit tests need its code, and with it SDL.
if(KELPY_WINDOW)
  file(GLOB WINDOW_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/host/window/*_test.cpp)
  add_executable(kelpy_window_tests ${WINDOW_TESTS} $<TARGET_OBJECTS:kelpy_window_objects>)
  target_compile_options(kelpy_window_tests PRIVATE ${KELPY_WARNINGS})
  target_link_libraries(kelpy_window_tests PRIVATE kelpy_system ${KELPY_WINDOW_LIBRARIES} GTest::gtest_main)
  gtest_discover_tests(kelpy_window_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endif()

file(GLOB BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
add_executable(kelpy_bench ${BENCH_SOURCES})
target_compile_options(kelpy_bench PRIVATE ${KELPY_WARNINGS})
target_link_libraries(kelpy_bench PRIVATE kelpy_system kelpy_tool_headers benchmark::benchmark
                      benchmark::benchmark_main)

add_subdirectory(fuzz)

# The installed player is seen to reach its installed window module.
if(KELPY_WINDOW)
  add_test(NAME Install.PutsEveryFileInItsPlace
           COMMAND ${CMAKE_SOURCE_DIR}/tests/install_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_INSTALL_LIBDIR})
endif()
