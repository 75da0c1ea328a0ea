# The browser edition, for a tree configured with emscripten's toolchain
# (emcmake cmake -S . -B build-web -DVP_NATIVE_BUILD=build): the portable
# core, the game, the web backend and its entry, linked into
# build-web/site/ploxter.{js,wasm} beside the page, its style, its service
# worker, its manifest and icons.  The default files and the icons are the
# native tools' (mkdata, mkicon), so a native build comes first.
#
# Also the test and benchmark programs of the tests' machine built for the
# browser (build-web/tests/), run in headless Chromium against their native
# twins.

set(VP_NATIVE_BUILD "${CMAKE_SOURCE_DIR}/build" CACHE PATH
    "A native build of this tree whose tools wrote data/ (the default files) and icons/")
get_filename_component(VP_NATIVE_BUILD "${VP_NATIVE_BUILD}" ABSOLUTE BASE_DIR "${CMAKE_SOURCE_DIR}")
foreach(f data/PLOXTER.SET data/PLOXTER.MAX data/ploxter.fnt icons/virezi-ploxter-192.png tables/library_tables.js
        styles/report.css styles/sheet.css)
  if(NOT EXISTS "${VP_NATIVE_BUILD}/${f}")
    message(FATAL_ERROR "${VP_NATIVE_BUILD}/${f} is missing: build the native tree first "
                        "(cmake --build ${VP_NATIVE_BUILD} --target default_data icon tables styles)")
  endif()
endforeach()

# Debian's emscripten runs its JS tools with the node on PATH, which may not
# be Debian's own and then cannot find the modules Debian ships.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")

set(VP_SITE ${CMAKE_BINARY_DIR}/site)
# The page's side of the backend, a library for each concern: the event
# queue and waits, keys and pointer, sound, speech, storage, the tests'
# hooks.
set(VP_WEB_LIBRARIES)
foreach(part ploxter input sound speech storage test_hooks)
  list(APPEND VP_WEB_LIBRARIES ${CMAKE_SOURCE_DIR}/platform/web/library_${part}.js)
endforeach()
# The key table's names and the palette for the page's script, from the
# native tree's tools/mktables.
set(VP_TABLES_LIBRARY ${VP_NATIVE_BUILD}/tables/library_tables.js)
set(VP_WEB_LIBRARY_OPTIONS)
foreach(library ${VP_WEB_LIBRARIES})
  list(APPEND VP_WEB_LIBRARY_OPTIONS "SHELL:--js-library ${library}")
endforeach()

# Bulk memory operations make memset and memcpy single instructions: the
# fills and copies of the raster code would otherwise run as byte loops.
target_compile_options(vp_platform PUBLIC -mbulk-memory)
# The screens, the state and the history are built for size: the first
# visit downloads them, and their time goes into the raster calls, which
# keep the full optimisation.
target_compile_options(vp_game PRIVATE -Os)
# So is the machine's keyboard mode, a few calls a key press.
set_source_files_properties(platform/core/access.cpp PROPERTIES COMPILE_OPTIONS -Os)
# So is the storage: its time goes into the browser's.
set_source_files_properties(platform/core/files.cpp platform/core/posix_storage.cpp platform/web/browser_storage.cpp
                            PROPERTIES COMPILE_OPTIONS -Os)
target_link_options(vp_platform PUBLIC -mbulk-memory)

# The browser's storage, the page's and its report worker's.
add_library(vp_web_storage STATIC platform/web/browser_storage.cpp)
target_link_libraries(vp_web_storage PUBLIC vp_platform)
add_library(vp_web STATIC platform/web/web_backend.cpp)
target_link_libraries(vp_web PUBLIC vp_web_storage)

set(VP_STORAGE_IMPORTS vp_persist_file,vp_forget_file,vp_growing_append,vp_growing_read,vp_growing_replace,vp_growing_answer)
# Only these imports unwind the program; everything that can reach them is
# instrumented by ASYNCIFY, the drawing underneath is not.
# The instrumentation takes every call through a pointer for one that may
# unwind, and with it everything that can reach one: every allocation (by
# the new handler), the C++ library's locale facets, printf and scanf, and
# the keyboard mode's and the speech's calls of the backend.  None of them
# ever waits; left as they are, they make the first visit's download 10 KB
# smaller (docs/speed.md).
set(VP_ASYNCIFY_NEVER_WAIT "operator new*" "std::__2::locale*" "std::__2::money_*" "std::__2::__money_*"
    "std::__2::time_get*" "std::__2::num_put*" "std::__2::__num_put*" "std::__2::num_get*" "std::__2::__num_get*"
    printf_core fmt_fp vsscanf __floatscan vsnprintf "platform::core::push*")
# The game's own, named only for the game (a name a program lacks is
# warned of); the POSIX storage here is the page's folder in memory.
set(VP_GAME_NEVER_WAITS ${VP_ASYNCIFY_NEVER_WAIT} "platform::say*" "platform::Places::*"
    "platform::takenByKeyboardMode*" "platform::setAccessModes*"
    "platform::(anonymous namespace)::PosixStorage::*" "platform::(anonymous namespace)::Replacement::*")
# The report module's history code never waits: an edit's own work runs
# between the storage's waits.
set(VP_REPORT_NEVER_WAITS "operator new*" printf_core fmt_fp "vp::history::*")
list(JOIN VP_ASYNCIFY_NEVER_WAIT "," VP_ASYNCIFY_NEVER_WAIT)
list(JOIN VP_GAME_NEVER_WAITS "," VP_GAME_NEVER_WAITS)
list(JOIN VP_REPORT_NEVER_WAITS "," VP_REPORT_NEVER_WAITS)
set(VP_ASYNCIFY_BASE -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
    "-sASYNCIFY_IMPORTS=[vp_wait_event,vp_wait_frame,vp_open_storage,vp_report_ask,${VP_STORAGE_IMPORTS}]")
set(VP_ASYNCIFY ${VP_ASYNCIFY_BASE} "-sASYNCIFY_REMOVE=[${VP_ASYNCIFY_NEVER_WAIT}]")
set(VP_GAME_ASYNCIFY ${VP_ASYNCIFY_BASE} "-sASYNCIFY_REMOVE=[${VP_GAME_NEVER_WAITS}]")
# The game's module is linked for size, as the first visit downloads it
# (docs/speed.md); the programs that time and replay its screens here are
# linked the same way, so that they measure what the page runs.
set(VP_GAME_LINK_OPTIMISATION -Os)
add_executable(ploxter program/main_web.cpp)
target_link_libraries(ploxter PRIVATE vp_game vp_web)
set_target_properties(ploxter PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${VP_SITE})
target_link_options(ploxter PRIVATE
  ${VP_GAME_LINK_OPTIMISATION} -sENVIRONMENT=web -sDYNAMIC_EXECUTION=0 -sALLOW_MEMORY_GROWTH=1 ${VP_GAME_ASYNCIFY} "SHELL:--js-library ${VP_TABLES_LIBRARY}" ${VP_WEB_LIBRARY_OPTIONS}
  "SHELL:--embed-file ${VP_NATIVE_BUILD}/data/PLOXTER.SET@/defaults/PLOXTER.SET"
  "SHELL:--embed-file ${VP_NATIVE_BUILD}/data/PLOXTER.MAX@/defaults/PLOXTER.MAX"
  "SHELL:--embed-file ${VP_NATIVE_BUILD}/data/ploxter.fnt@/defaults/ploxter.fnt")
set_property(TARGET ploxter APPEND PROPERTY LINK_DEPENDS ${VP_WEB_LIBRARIES} ${VP_TABLES_LIBRARY}
  ${VP_NATIVE_BUILD}/data/PLOXTER.SET ${VP_NATIVE_BUILD}/data/PLOXTER.MAX ${VP_NATIVE_BUILD}/data/ploxter.fnt)

# The report, the sheet and the history's edits: a module of their own,
# loaded by the parents' panel's worker on first use, so that the game's
# own download stays as it is.
# The history's code is compiled into it once more at full optimisation:
# the game's copy is built for size, and a long history is read here line
# by line.
file(GLOB VP_HISTORY_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/history/*.cpp)
# Its edits wait for the page's storage: the module unwinds there.
add_executable(report program/report_worker.cpp ${VP_HISTORY_SOURCES})
target_link_libraries(report PRIVATE vp_game vp_web_storage)
set_target_properties(report PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${VP_SITE})
set(VP_WORKER_LIBRARY ${CMAKE_SOURCE_DIR}/platform/web/library_worker.js)
target_link_options(report PRIVATE
  -O2 -sENVIRONMENT=worker -sDYNAMIC_EXECUTION=0 -sALLOW_MEMORY_GROWTH=1 -sMODULARIZE=1 -sEXPORT_NAME=VpReport
  -sASYNCIFY "-sASYNCIFY_IMPORTS=[${VP_STORAGE_IMPORTS}]" "-sASYNCIFY_REMOVE=[${VP_REPORT_NEVER_WAITS}]"
  "SHELL:--js-library ${VP_WORKER_LIBRARY}"
  "-sEXPORTED_FUNCTIONS=[_main,_malloc,_free,_vp_result,_vp_result_length,_vp_count,_vp_report,_vp_sheet,_vp_names,_vp_import,_vp_forget_question,_vp_forget,_vp_download,_vp_practice]"
  "-sEXPORTED_RUNTIME_METHODS=[HEAPU8,stringToUTF8,lengthBytesUTF8,ccall]")
set_property(TARGET report APPEND PROPERTY LINK_DEPENDS ${VP_WORKER_LIBRARY})

# The page's static files and icons, and last the service worker, whose
# cache is named after everything else in the folder; the page's policy
# allows the report's and the sheet's styles (the native tree's mkstyles).
file(GLOB VP_SITE_SOURCES CONFIGURE_DEPENDS platform/web/site/*)
set(VP_SITE_ICONS ${VP_NATIVE_BUILD}/icons/virezi-ploxter-64.png ${VP_NATIVE_BUILD}/icons/virezi-ploxter-192.png
    ${VP_NATIVE_BUILD}/icons/virezi-ploxter-512.png)
set(VP_PAGE_STYLES ${VP_NATIVE_BUILD}/styles/report.css ${VP_NATIVE_BUILD}/styles/sheet.css)
string(REPLACE ";" "|" VP_PAGE_STYLES_ARG "${VP_PAGE_STYLES}")
add_custom_command(OUTPUT ${VP_SITE}/sw.js
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/platform/web/site -DSITE=${VP_SITE}
          -DICONS=${VP_NATIVE_BUILD}/icons -DSTYLES=${VP_PAGE_STYLES_ARG}
          -P ${CMAKE_SOURCE_DIR}/platform/web/site.cmake
  DEPENDS ploxter report ${VP_SITE_SOURCES} ${VP_SITE_ICONS} ${VP_PAGE_STYLES}
          ${CMAKE_SOURCE_DIR}/platform/web/site.cmake
  COMMENT "Assembling the site in ${VP_SITE}"
  VERBATIM)
add_custom_target(site ALL DEPENDS ${VP_SITE}/sw.js)

# --- the tests' machine in the browser ---
# The headless machine without its PNG files (they need zlib), and the
# programs that run on it both natively and here: the parity run of a
# scripted game and the timing of each screen's drawing.
set(VP_WEB_TESTS ${CMAKE_BINARY_DIR}/tests)
add_library(vp_headless_web STATIC platform/headless/headless.cpp)
target_link_libraries(vp_headless_web PUBLIC vp_platform)
foreach(pair "vp_parity|e2e/web/parity.cpp" "vp_screens_timing|bench/web/screens_timing.cpp")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 src)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE vp_game vp_headless_web)
  set_target_properties(${name} PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${VP_WEB_TESTS})
  target_link_options(${name} PRIVATE ${VP_GAME_LINK_OPTIMISATION} -sENVIRONMENT=web -sDYNAMIC_EXECUTION=0
                      -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
endforeach()
target_link_options(vp_parity PRIVATE
  "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/e2e/web/game.steps@/game.steps"
  "SHELL:--embed-file ${VP_NATIVE_BUILD}/data@/defaults")
set_property(TARGET vp_parity APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/e2e/web/game.steps)
# The timing pays what the game pays for being able to unwind.
target_link_options(vp_screens_timing PRIVATE ${VP_ASYNCIFY})
# The backend conformance cases on the web backend, on a page with its
# canvas (e2e/web/run_web.py conformance drives it).
add_executable(vp_conformance tests/conformance/web_main.cpp tests/conformance/conformance.cpp)
target_link_libraries(vp_conformance PRIVATE vp_web)
set_target_properties(vp_conformance PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${VP_WEB_TESTS})
target_link_options(vp_conformance PRIVATE
  -O2 -sENVIRONMENT=web -sDYNAMIC_EXECUTION=0 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 ${VP_ASYNCIFY}
  "SHELL:--js-library ${VP_TABLES_LIBRARY}" ${VP_WEB_LIBRARY_OPTIONS}
  "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/tests/conformance/cases.txt@/conformance.cases")
set_property(TARGET vp_conformance APPEND PROPERTY LINK_DEPENDS ${VP_WEB_LIBRARIES} ${VP_TABLES_LIBRARY}
  ${CMAKE_SOURCE_DIR}/tests/conformance/cases.txt)
configure_file(e2e/web/conformance.html ${VP_WEB_TESTS}/conformance.html COPYONLY)

# A stand-in for the history, on the browser's machine with its storage.
add_executable(vp_growing_probe e2e/web/growing_probe.cpp)
target_link_libraries(vp_growing_probe PRIVATE vp_web)
set_target_properties(vp_growing_probe PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${VP_WEB_TESTS})
target_link_options(vp_growing_probe PRIVATE -O2 -sENVIRONMENT=web -sDYNAMIC_EXECUTION=0 -sEXIT_RUNTIME=1
                    ${VP_ASYNCIFY} "SHELL:--js-library ${VP_TABLES_LIBRARY}" ${VP_WEB_LIBRARY_OPTIONS})
set_property(TARGET vp_growing_probe APPEND PROPERTY LINK_DEPENDS ${VP_WEB_LIBRARIES} ${VP_TABLES_LIBRARY})
configure_file(e2e/web/runner.html ${VP_WEB_TESTS}/runner.html COPYONLY)
configure_file(e2e/web/runner.js ${VP_WEB_TESTS}/runner.js COPYONLY)
