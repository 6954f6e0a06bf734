# SPDX-License-Identifier: MIT
# Writes the site's page and its service worker with the build's mark: a
# hash of every file of the site, so that any change of one gives the page
# and the worker another mark, and the worker another script.
#   cmake -DPAGE=page/index.html -DWORKER=sw.js -DSITE=site -DVERSION=1.1.0
#         "-DFILES=manifest.webmanifest;icon.svg" -P Stamp.cmake
# PAGE is the page with @EOLICA_BUILD@ where the mark goes; WORKER the
# worker's source, which gets @EOLICA_VERSION@, @EOLICA_BUILD@ and, for
# @EOLICA_FILES@, the SHA-256 of each of the FILES of SITE. Both are written
# into SITE.

file(READ "${PAGE}" page)
file(READ "${WORKER}" worker)
file(SHA256 "${PAGE}" page_hash)
file(SHA256 "${WORKER}" worker_hash)
set(marked "index.html ${page_hash}\nsw.js ${worker_hash}\n")
set(files "")
foreach(name IN LISTS FILES)
  file(SHA256 "${SITE}/${name}" hash)
  string(APPEND marked "${name} ${hash}\n")
  if(NOT files STREQUAL "")
    string(APPEND files ",\n")
  endif()
  string(APPEND files "    \"${name}\": \"${hash}\"")
endforeach()
string(APPEND marked "${VERSION}\n")
string(SHA256 build "${marked}")
string(SUBSTRING "${build}" 0 16 build)

foreach(placeholder EOLICA_BUILD EOLICA_VERSION EOLICA_FILES)
  string(FIND "${worker}" "@${placeholder}@" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${WORKER} has no @${placeholder}@")
  endif()
endforeach()
string(FIND "${page}" "@EOLICA_BUILD@" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${PAGE} has no @EOLICA_BUILD@")
endif()
# The worker goes without its comments but its licence's: each visit asks
# for it whole.
string(REGEX REPLACE "(^|\n)[ \t]*//[^\n]*" "" worker "${worker}")
string(PREPEND worker "// SPDX-License-Identifier: MIT")
string(REPLACE "@EOLICA_BUILD@" "${build}" page "${page}")
string(REPLACE "@EOLICA_BUILD@" "${build}" worker "${worker}")
string(REPLACE "@EOLICA_VERSION@" "${VERSION}" worker "${worker}")
string(REPLACE "@EOLICA_FILES@" "{\n${files}\n}" worker "${worker}")
file(WRITE "${SITE}/index.html" "${page}")
file(WRITE "${SITE}/sw.js" "${worker}")
