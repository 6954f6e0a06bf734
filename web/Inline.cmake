# SPDX-License-Identifier: MIT
# Writes the site's page with its style sheet, its scripts and the
# calculation's module inside it, so that a visit needs one request.
#   cmake -DSOURCE=index.html -DPAGE_ASSETS=folder -DBUILT_ASSETS=folder
#         -DPYTHON=python3 -DNODE=node -DFORM_PAGE=eolica-form-page.js
#         -DOUTPUT=site/index.html -P Inline.cmake
# Each placeholder @FORM_PART@ in SOURCE is replaced by what the tool
# FORM_PAGE (run by NODE, where it is given) writes for the part in lower case (@FORM_CAPTION@ by the output
# of "eolica-form-page caption", less its line end): the form's captions, rectangles and tab
# positions come from the form's table alone.
# Each <link rel="stylesheet" href="F"> and <script src="F"></script> in
# SOURCE is replaced by the contents of F, taken from PAGE_ASSETS (the
# page's own files, their comments left out) or, failing that, BUILT_ASSETS
# (the built loader).
# Each <script type="application/wasm-base64" data-embed="F"></script> gets
# the bytes of F from BUILT_ASSETS as its text, in base64 (PYTHON writes it:
# the build of the module needs Python already, and CMake alone takes
# seconds for it).
# @EOLICA_VERSION@ becomes VERSION, where it is given. A page that holds
# @EOLICA_POLICY@ (its Content-Security-Policy <meta>) gets there the policy
# that lets its own inline scripts and style sheets run by their SHA-256,
# and WebAssembly, and nothing else inline; PYTHON also writes the policy
# to POLICY_OUTPUT, for servers that send it as a header.

file(READ "${SOURCE}" page)
if(DEFINED VERSION)
  string(REPLACE "@EOLICA_VERSION@" "${VERSION}" page "${page}")
endif()

string(REGEX MATCHALL "@FORM_[A-Z]+@" placeholders "${page}")
list(REMOVE_DUPLICATES placeholders)
foreach(placeholder IN LISTS placeholders)
  string(REGEX REPLACE "@FORM_([A-Z]+)@" "\\1" part "${placeholder}")
  string(TOLOWER "${part}" part)
  execute_process(COMMAND ${NODE} ${FORM_PAGE} ${part} OUTPUT_VARIABLE text RESULT_VARIABLE failed)
  if(failed OR text STREQUAL "")
    message(FATAL_ERROR "the form's ${part} could not be written for the page (${failed})")
  endif()
  string(REGEX REPLACE "\n$" "" text "${text}")
  string(REPLACE "${placeholder}" "${text}" page "${page}")
endforeach()

function(find_asset name out)
  foreach(folder "${PAGE_ASSETS}" "${BUILT_ASSETS}")
    if(EXISTS "${folder}/${name}")
      file(READ "${folder}/${name}" text)
      # The page's own scripts and style sheet go in without their comments
      # (whole-line "//" comments, "/* */" comments) and without the blanks
      # that indent their lines (no text of theirs spans lines), which are
      # for their readers in the sources: the page stays one read of 64 KiB.
      if(folder STREQUAL PAGE_ASSETS AND name MATCHES "\\.js$")
        string(REGEX REPLACE "(^|\n)[ \t]*//[^\n]*" "" text "${text}")
        string(REGEX REPLACE "\n[ \t]+" "\n" text "${text}")
      elseif(folder STREQUAL PAGE_ASSETS AND name MATCHES "\\.css$")
        string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" text "${text}")
        string(REGEX REPLACE "\n[ \t]+" "\n" text "${text}")
      endif()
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

# inline_assets(PATTERN ATTRIBUTE ELEMENT): replaces each tag of the page
# that matches PATTERN by an ELEMENT holding the contents of the file that
# the tag's ATTRIBUTE names, e.g. <script src="app.js"></script> by
# <script>, a line end, app.js's text and </script>.
function(inline_assets pattern attribute element)
  string(REGEX MATCHALL "${pattern}" tags "${page}")
  foreach(tag IN LISTS tags)
    string(REGEX REPLACE ".*${attribute}=\"([^\"]+)\".*" "\\1" name "${tag}")
    find_asset("${name}" text)
    string(REPLACE "${tag}" "<${element}>\n${text}</${element}>" page "${page}")
  endforeach()
  set(page "${page}" PARENT_SCOPE)
endfunction()

inline_assets("<link rel=\"stylesheet\" href=\"[^\"]+\">" href style)
inline_assets("<script src=\"[^\"]+\"></script>" src script)

string(REGEX MATCHALL "<script [^>]*type=\"application/wasm-base64\" data-embed=\"[^\"]+\"></script>" blocks "${page}")
foreach(block IN LISTS blocks)
  string(REGEX REPLACE ".*data-embed=\"([^\"]+)\".*" "\\1" name "${block}")
  if(NOT EXISTS "${BUILT_ASSETS}/${name}")
    message(FATAL_ERROR "${name} is not in ${BUILT_ASSETS}")
  endif()
  execute_process(
    COMMAND "${PYTHON}" -c "import base64, sys; sys.stdout.write(base64.b64encode(open(sys.argv[1], 'rb').read()).decode('ascii'))"
            "${BUILT_ASSETS}/${name}"
    OUTPUT_VARIABLE encoded RESULT_VARIABLE failed)
  if(failed OR encoded STREQUAL "")
    message(FATAL_ERROR "${name} could not be written in base64 (${failed})")
  endif()
  string(REGEX REPLACE " data-embed=\"[^\"]+\"></script>" ">${encoded}</script>" embedded "${block}")
  string(REPLACE "${block}" "${embedded}" page "${page}")
endforeach()

file(WRITE "${OUTPUT}" "${page}")

string(FIND "${page}" "@EOLICA_POLICY@" policy_at)
if(NOT policy_at EQUAL -1)
  # The hash of an inline script or style sheet is that of its text as
  # written between its tags. The module's base64 is data, not a script.
  set(policy_script [=[
import base64, hashlib, re, sys
page_name, policy_name = sys.argv[1], sys.argv[2]
page = open(page_name, encoding="utf-8", newline="").read()
def hashes(pattern):
    found = re.findall(pattern, page, re.S)
    return " ".join("'sha256-" + base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode("ascii") + "'"
                    for text in found)
scripts = hashes(r"<script>(.*?)</script>")
styles = hashes(r"<style>(.*?)</style>")
if not scripts or not styles:
    sys.exit("the page has no inline script or style sheet to allow")
policy = ("default-src 'self'; script-src " + scripts + " 'wasm-unsafe-eval'; style-src " + styles +
          "; worker-src 'self'; object-src 'none'; base-uri 'none'; form-action 'none'")
open(page_name, "w", encoding="utf-8", newline="").write(page.replace("@EOLICA_POLICY@", policy))
open(policy_name, "w", encoding="utf-8", newline="").write(policy + "\n")
]=])
  if(NOT DEFINED POLICY_OUTPUT)
    message(FATAL_ERROR "the page has a policy to fill in, and POLICY_OUTPUT is not given")
  endif()
  execute_process(COMMAND "${PYTHON}" -c "${policy_script}" "${OUTPUT}" "${POLICY_OUTPUT}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "the page's Content-Security-Policy could not be written (${failed})")
  endif()
endif()
