# SPDX-License-Identifier: MIT
# Writes the site's page with its style sheet and scripts inside it, so that
# a visit needs two requests: the page and the calculation's eolica.wasm.
#   cmake -DSOURCE=index.html -DPAGE_ASSETS=folder -DBUILT_ASSETS=folder
#         -DOUTPUT=site/index.html -P Inline.cmake
# Each <link rel="stylesheet" href="F"> and <script src="F"></script> in
# SOURCE is replaced by the contents of F, taken from PAGE_ASSETS (the
# page's own files) or, failing that, BUILT_ASSETS (the built loader).

file(READ "${SOURCE}" page)

function(find_asset name out)
  foreach(folder "${PAGE_ASSETS}" "${BUILT_ASSETS}")
    if(EXISTS "${folder}/${name}")
      file(READ "${folder}/${name}" text)
      string(FIND "${text}" "</script" closing)
      string(FIND "${text}" "</style" closing_style)
      if(NOT closing EQUAL -1 OR NOT closing_style EQUAL -1)
        message(FATAL_ERROR "${name} holds a closing tag and cannot be put inside the page")
      endif()
      set(${out} "${text}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "${name} is in neither ${PAGE_ASSETS} nor ${BUILT_ASSETS}")
endfunction()

string(REGEX MATCHALL "<link rel=\"stylesheet\" href=\"[^\"]+\">" links "${page}")
foreach(link IN LISTS links)
  string(REGEX REPLACE ".*href=\"([^\"]+)\".*" "\\1" name "${link}")
  find_asset("${name}" text)
  string(REPLACE "${link}" "<style>\n${text}</style>" page "${page}")
endforeach()

string(REGEX MATCHALL "<script src=\"[^\"]+\"></script>" scripts "${page}")
foreach(script IN LISTS scripts)
  string(REGEX REPLACE ".*src=\"([^\"]+)\".*" "\\1" name "${script}")
  find_asset("${name}" text)
  string(REPLACE "${script}" "<script>\n${text}</script>" page "${page}")
endforeach()

file(WRITE "${OUTPUT}" "${page}")
