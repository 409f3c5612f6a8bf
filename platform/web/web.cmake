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
