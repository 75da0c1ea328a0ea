# Assembles the static site (cmake -P): the page's files from SOURCE, the
# icons (from the folder ICONS), and sw.js from its template with every
# file's SHA-256 digest, which the worker checks each download against,
# and a cache name made from them.  The page's policy allows the style
# sheets STYLES (a |-separated list) by their digests: the parents' panel
# shows a report or a sheet from memory when no worker keeps it, and such
# a page runs under the game page's policy.

# A file's SHA-256 digest as a policy names it: 'sha256-' and base64.  The
# Python that emscripten runs on is there whenever the page is built.
function(policy_digest file out)
  execute_process(
    COMMAND python3 -c "import base64, hashlib, sys; sys.stdout.write(base64.b64encode(hashlib.sha256(open(sys.argv[1], 'rb').read()).digest()).decode())" ${file}
    OUTPUT_VARIABLE text COMMAND_ERROR_IS_FATAL ANY)
  set(${out} "'sha256-${text}'" PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY ${SITE}/icons)
file(GLOB sources ${SOURCE}/*)
foreach(f ${sources})
  if(NOT f MATCHES "\\.in$")
    file(COPY ${f} DESTINATION ${SITE})
  endif()
endforeach()
string(REPLACE "|" ";" styles "${STYLES}")
set(allowed "")
foreach(style ${styles})
  policy_digest(${style} digest)
  string(APPEND allowed " ${digest}")
endforeach()
file(READ ${SITE}/index.html page)
string(FIND "${page}" "style-src 'self';" at)
if(at LESS 0)
  message(FATAL_ERROR "index.html: its policy has no \"style-src 'self';\" for the pages' styles")
endif()
string(REPLACE "style-src 'self';" "style-src 'self'${allowed};" page "${page}")
file(WRITE ${SITE}/index.html "${page}")
foreach(size 64 192 512)
  file(COPY ${ICONS}/virezi-ploxter-${size}.png DESTINATION ${SITE}/icons)
endforeach()

file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files sw.js)
list(SORT files)
set(listing "")
set(digests "")
foreach(f ${files})
  file(SHA256 ${SITE}/${f} digest)
  string(APPEND digests "${f} ${digest}\n")
  string(APPEND listing "  '${f}': '${digest}',\n")
  if(f STREQUAL "index.html")
    string(APPEND listing "  './': '${digest}',\n")
  endif()
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 VP_SITE_VERSION)
set(VP_SITE_FILES ${listing})
configure_file(${SOURCE}/sw.js.in ${SITE}/sw.js @ONLY)
