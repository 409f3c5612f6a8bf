# The browser build, included by the top CMakeLists.txt under emscripten's toolchain
# (./web.sh configures build-web/ with emcmake). No emscripten ports exist offline, so the
# header-only libraries come from the host's /usr/include, each linked in on its own so that
# no host C library header is seen.
set(QUORVEL_HOST_INCLUDE ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${QUORVEL_HOST_INCLUDE})
foreach(lib glm nlohmann spdlog fmt stb)
  if(NOT EXISTS /usr/include/${lib})
    message(FATAL_ERROR "The browser build needs the host's /usr/include/${lib} (./web.sh installs it)")
  endif()
  file(CREATE_LINK /usr/include/${lib} ${QUORVEL_HOST_INCLUDE}/${lib} SYMBOLIC)
endforeach()

configure_file(platform/core/build_info.h.in ${CMAKE_BINARY_DIR}/generated/build_info.h)

# clang 14 for WebAssembly miscompiles code built for tail calls, so routines pass control
# through the engine's resume loop (platform/core/routine.h); its C++ library has no floating-point
# to_chars/from_chars (platform/core/number_text.h). Wasm exceptions make the smaller module.
set(QUORVEL_WEB_FLAGS -fwasm-exceptions)
add_compile_options(${QUORVEL_WEB_FLAGS} -Wno-deprecated-experimental-coroutine)
add_compile_definitions(QV_ROUTINE_NO_TAIL_CALLS QV_NO_FLOAT_CHARCONV FMT_HEADER_ONLY)
include_directories(${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
include_directories(SYSTEM ${QUORVEL_HOST_INCLUDE})

quorvel_sources(PLATFORM_SRC platform/core platform/render platform/ui platform/audio platform/services)
quorvel_sources(PLATFORM_WEB_SRC platform/web)
quorvel_sources(GAME_SRC foundation erasing progress monetisation monetisation/house_ads ui level tools)
add_library(quorvel_platform OBJECT ${PLATFORM_SRC})
# The sprite path's WebAssembly SIMD loop; the module then needs a browser with SIMD (all
# current ones), the rest of the code is built as before.
set_source_files_properties(platform/render/sprite_span_simd128.cpp PROPERTIES COMPILE_OPTIONS -msimd128)
add_library(quorvel_platform_web OBJECT ${PLATFORM_WEB_SRC})
add_library(quorvel_game OBJECT ${GAME_SRC})

# The page's module. Content is laid out by web.sh in QUORVEL_WEB_DATA (the content folder
# and the font subsets at the system paths the content names).
set(QUORVEL_WEB_DATA "" CACHE PATH "Folder whose tree is packed as the page's files")
add_executable(quorvel app/web_main.cpp app/game_setup.cpp)
target_link_libraries(quorvel PRIVATE quorvel_game quorvel_platform_web quorvel_platform)
set_target_properties(quorvel PROPERTIES SUFFIX ".js")
target_link_options(quorvel PRIVATE ${QUORVEL_WEB_FLAGS} -lidbfs.js -sALLOW_MEMORY_GROWTH=1
                    -sINITIAL_MEMORY=134217728 -sENVIRONMENT=web -sEXIT_RUNTIME=0
                    "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','allocateUTF8','UTF8ToString']"
                    "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']")
if(QUORVEL_WEB_DATA)
  target_link_options(quorvel PRIVATE --preload-file ${QUORVEL_WEB_DATA}@/)
endif()

# The web build's own tests, run under node by ctest here (tests/web/browser_tests.sh runs
# them): the sprite loops' bytes. GoogleTest comes from Debian's sources, built once in here.
if(EXISTS /usr/src/googletest/CMakeLists.txt)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  add_executable(test_platform_render_node tests/platform/render/sprite_paths_test.cpp)
  target_link_libraries(test_platform_render_node PRIVATE quorvel_platform quorvel_platform_web gtest gtest_main)
  target_link_options(test_platform_render_node PRIVATE ${QUORVEL_WEB_FLAGS} -lidbfs.js -sENVIRONMENT=node
                      -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
  enable_testing()
  # Node's own fetch would make the module load itself as a URL; without it, from the file.
  add_test(NAME sprite_paths_node COMMAND node --no-experimental-fetch $<TARGET_FILE:test_platform_render_node>)
else()
  message(WARNING "No /usr/src/googletest (Debian's googletest): the web build's node tests are left out")
endif()
