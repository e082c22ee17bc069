# The player built with emscripten (scripts/web.sh configures it): kelpy-node, the headless player run by
# node on the machine's own files, and the page's player, which runs in a browser tab. Both take the
# player's sources as they are (each folder of src/, host's files directly in it); src/host/web/ stands
# in for what reaches the operating system's windows, print server and processes.
set(KELPY_WEB_DEPS "" CACHE PATH "Prefix holding zlib, libpng and giflib built for wasm")
if(NOT KELPY_WEB_DEPS)
  message(FATAL_ERROR "configure the web build through scripts/web.sh, which sets KELPY_WEB_DEPS")
endif()

set(KELPY_WARNINGS -Wall -Wextra -Werror)

file(GLOB KELPY_WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*/*.cpp)
list(FILTER KELPY_WEB_SOURCES EXCLUDE REGEX "_test\\.cpp$")
# No window module or libraries to load and no processes to start in a browser or under node.
list(FILTER KELPY_WEB_SOURCES EXCLUDE REGEX "/host/(window_module|programs|loaded_libraries)\\.cpp$")

set(web_dir ${CMAKE_SOURCE_DIR}/web)
set(web_host ${CMAKE_SOURCE_DIR}/src/host/web)

# One library per way of building: node runs the player flat out, the page wants it small. Both have
# WebAssembly's SIMD, which the SSE2 compares of the phrase scanner are carried over to.
function(kelpy_web_core name optimise)
  # No video encoder: a video recording is one line and exit 2, as in a desktop build without it.
  add_library(${name} STATIC ${KELPY_WEB_SOURCES} ${web_host}/programs.cpp ${web_host}/libc.cpp
                             ${CMAKE_SOURCE_DIR}/src/host/video_off/video_recording.cpp)
  target_compile_options(${name} PRIVATE ${KELPY_WARNINGS} ${optimise} -msimd128 -msse2)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src ${KELPY_WEB_DEPS}/include)
  # No installed demo beside node or in a tab: --demo finds none.
  target_compile_definitions(${name} PRIVATE KELPY_DEMO_FROM_BIN="demo")
  target_link_libraries(${name} PUBLIC ${KELPY_WEB_DEPS}/lib/libpng16.a ${KELPY_WEB_DEPS}/lib/libgif.a
                                       ${KELPY_WEB_DEPS}/lib/libz.a)
endfunction()
kelpy_web_core(kelpy_node_core -O3 -mbulk-memory -flto)
kelpy_web_core(kelpy_page_core -Os)

# Node: the machine's files as they are (NODERAWFS), the exit status as the program's.
# A print without a printer file finds no printer, as in a desktop build without printing.
add_executable(kelpy-node-wasm ${CMAKE_SOURCE_DIR}/src/main.cpp ${web_host}/no_window.cpp
                               ${CMAKE_SOURCE_DIR}/src/host/print_off/print_queue.cpp)
target_compile_options(kelpy-node-wasm PRIVATE ${KELPY_WARNINGS} -O3 -msimd128 -mbulk-memory -flto)
target_link_libraries(kelpy-node-wasm PRIVATE kelpy_node_core)
target_link_options(kelpy-node-wasm PRIVATE -O3 -msimd128 -mbulk-memory -flto -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
                    -sALLOW_MEMORY_GROWTH=1)
set_target_properties(kelpy-node-wasm PROPERTIES OUTPUT_NAME kelpy-node SUFFIX .js)

# The page: main is called by web/kelpy.js once the presentation's files are in place, and a wait or
# poll gives the tab back to the browser through the library's one asynchronous call.
add_executable(kelpy-page ${CMAKE_SOURCE_DIR}/src/main.cpp ${web_host}/page_backend.cpp ${web_host}/print_queue.cpp)
target_compile_options(kelpy-page PRIVATE ${KELPY_WARNINGS} -Os)
target_link_libraries(kelpy-page PRIVATE kelpy_page_core)
target_link_options(
  kelpy-page PRIVATE -Os -sENVIRONMENT=web -sMODULARIZE=1 -sEXPORT_NAME=createKelpy -sINVOKE_RUN=0
  -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1 -lidbfs.js -sASYNCIFY
  -sASYNCIFY_IMPORTS=[kelpy_page_sleep] -sEXPORTED_RUNTIME_METHODS=[callMain,FS]
  --js-library ${web_dir}/page_host.js)
set_target_properties(kelpy-page PROPERTIES OUTPUT_NAME kelpy-player SUFFIX .js LINK_DEPENDS
                                            ${web_dir}/page_host.js)
