# SPDX-License-Identifier: MIT
# Windows builds: each program's version resource, and the linker's time
# stamp left out of the programs so that two builds give the same bytes.

# eolica_version_resource(OUT NAME DESCRIPTION): writes the version
# resource of the program NAME.exe (the project's version) into the build
# folder and sets OUT to the file, to add to the program's sources.
function(eolica_version_resource out name description)
  set(EOLICA_RC_NAME ${name})
  set(EOLICA_RC_FILE_NAME ${name}.exe)
  set(EOLICA_RC_DESCRIPTION ${description})
  set(file ${CMAKE_BINARY_DIR}/generated/rc/${name}-version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/win32/VersionInfo.rc.in ${file} @ONLY)
  set(${out} ${file} PARENT_SCOPE)
endfunction()

add_link_options(LINKER:--no-insert-timestamp)
