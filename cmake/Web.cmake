# The browser build: the same engine and game compiled to WebAssembly with emscripten, on the
# browser platform of platform/web. Included from the top-level CMakeLists.txt when the
# emscripten toolchain is in use; none of the desktop libraries (SDL, SQLite, OpenSSL, httplib)
# take part. The site, everything a static web server needs and nothing else, is put together in
# site/ of the build folder (tools/web_site.py): content-hashed names, gzip and brotli copies, the
# web app manifest and icons, the service worker, the start page.

# nlohmann-json is header-only; only its own folder goes on the include path, so nothing else
# from the host's /usr/include mixes into the browser's libc.
set(BINGO_WEB_JSON_INCLUDE ${CMAKE_BINARY_DIR}/json-include)
if(NOT EXISTS /usr/include/nlohmann/json.hpp)
  message(FATAL_ERROR "nlohmann-json3-dev is needed for the browser build (scripts/setup installs it)")
endif()
file(COPY /usr/include/nlohmann DESTINATION ${BINGO_WEB_JSON_INCLUDE})

# Outside input is parsed with exceptions caught; the browser's own wasm exceptions are the
# small and fast kind.
set(BINGO_WEB_FLAGS -fwasm-exceptions)
# The coroutine header is chosen on purpose (engine/core/Coroutine.h); its deprecation note is no news.
add_compile_options(-Wall -Wextra -Wno-unused-parameter -Wno-deprecated-experimental-coroutine ${BINGO_WEB_FLAGS})
add_link_options(${BINGO_WEB_FLAGS})
option(BINGO_WERROR "Treat compiler warnings as errors" OFF)
if(BINGO_WERROR)
  add_compile_options(-Werror)
endif()

function(bingo_web_library name)
  set(srcs)
  foreach(folder ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  list(FILTER srcs EXCLUDE REGEX "${BINGO_WEB_EXCLUDE}")
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_include_directories(${name} SYSTEM PUBLIC ${BINGO_WEB_JSON_INCLUDE})
endfunction()

# What the browser has no use for or cannot run: the desktop HTTP transport and WebSocket (the
# page brings fetch and its own WebSocket), the headless script runner, the development Facebook
# sign-in (its tokens are signed with OpenSSL), and everything of the cloud but its HTTP client.
set(BINGO_WEB_EXCLUDE "engine/io/HttplibTransport\\.cpp$|engine/io/BeastWebSocket\\.cpp$|engine/script/|game/social/DevFacebookProvider\\.cpp$")
bingo_web_library(engine engine)
bingo_web_library(bingo_game game)
target_link_libraries(bingo_game PUBLIC engine)
bingo_web_library(bingo_platform platform/web)
target_link_libraries(bingo_platform PUBLIC engine)

# Of the cloud, only the HTTP client and the wire formats it speaks (the live rooms' messages too).
add_library(bingo_cloud_client STATIC ${CMAKE_SOURCE_DIR}/cloud/client/HttpClient.cpp
                                      ${CMAKE_SOURCE_DIR}/cloud/core/WireJson.cpp
                                      ${CMAKE_SOURCE_DIR}/cloud/live/LiveMessageCodec.cpp)
target_include_directories(bingo_cloud_client PUBLIC ${CMAKE_SOURCE_DIR})
target_include_directories(bingo_cloud_client SYSTEM PUBLIC ${BINGO_WEB_JSON_INCLUDE})
target_link_libraries(bingo_cloud_client PUBLIC engine)

set(BINGO_WEB_PAGE ${CMAKE_SOURCE_DIR}/platform/web/page)
add_executable(bingo ${CMAKE_SOURCE_DIR}/app/web/main.cpp)
target_link_libraries(bingo PRIVATE bingo_game bingo_platform bingo_cloud_client)
target_compile_definitions(bingo PRIVATE BINGO_ASSET_DIR="/assets")
target_link_options(bingo PRIVATE
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=16MB
  -sENVIRONMENT=web
  -sMODULARIZE=1
  -sEXPORT_NAME=createBingo
  -sEXPORTED_RUNTIME_METHODS=[FS,ccall,UTF8ToString,stringToUTF8,lengthBytesUTF8,addRunDependency,removeRunDependency]
  -sEXPORTED_FUNCTIONS=[_main,_malloc,_free]
  -lidbfs.js
  -lwebsocket.js
  --js-library ${BINGO_WEB_PAGE}/library_bingo.js)
set_target_properties(bingo PROPERTIES SUFFIX ".js"
  LINK_DEPENDS "${BINGO_WEB_PAGE}/library_bingo.js")

# The site: the program, the page, the sound pack (fetched after the first frame), the fonts
# (whole, and cut down to the first frame's characters), the icons drawn from the game's art, the
# manifest and the service worker.
find_program(BINGO_PYTHON NAMES python3 REQUIRED)
find_program(BINGO_PYFTSUBSET NAMES pyftsubset REQUIRED)
find_program(BINGO_BROTLI NAMES brotli REQUIRED)
set(BINGO_WEB_FONTS /usr/share/fonts/truetype/dejavu)
file(GLOB web_icons CONFIGURE_DEPENDS ${BINGO_WEB_PAGE}/icons/*.png)
file(GLOB_RECURSE web_sounds CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*.ogg ${CMAKE_SOURCE_DIR}/assets/*.wav)
file(GLOB_RECURSE web_texts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/game/*.cpp ${CMAKE_SOURCE_DIR}/game/*.h)
set(web_site_stamp ${CMAKE_BINARY_DIR}/site.stamp)
add_custom_command(
  OUTPUT ${web_site_stamp}
  COMMAND ${BINGO_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web_site.py --build ${CMAKE_BINARY_DIR} --page ${BINGO_WEB_PAGE}
          --sounds ${CMAKE_SOURCE_DIR}/assets --fonts ${BINGO_WEB_FONTS} --icons ${BINGO_WEB_PAGE}/icons --texts ${CMAKE_SOURCE_DIR}/game
          --out ${CMAKE_BINARY_DIR}/site
  COMMAND ${CMAKE_COMMAND} -E touch ${web_site_stamp}
  DEPENDS bingo ${CMAKE_SOURCE_DIR}/tools/web_site.py ${BINGO_WEB_PAGE}/index.html ${BINGO_WEB_PAGE}/bingo-page.js
          ${BINGO_WEB_PAGE}/bingo-page.css ${BINGO_WEB_PAGE}/sw.js ${web_icons} ${web_sounds} ${web_texts}
          ${BINGO_WEB_FONTS}/DejaVuSans.ttf ${BINGO_WEB_FONTS}/DejaVuSans-Bold.ttf
  COMMENT "Putting the web site together in site/"
  VERBATIM)
add_custom_target(site ALL DEPENDS ${web_site_stamp})
