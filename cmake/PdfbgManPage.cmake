# SPDX-License-Identifier: GPL-3.0-or-later
include_guard(GLOBAL)

# pdfbg_add_man_page(PROGRAM target NAME "what it does" INCLUDE file.h2m [VERSION version])
#
# Makes the section 1 manual page of a program from its --help (and --version, unless
# VERSION is given) with help2man, the sections of INCLUDE added, and installs it into
# share/man/man1. The program runs offscreen, so a Qt Widgets program needs no display.
# Without help2man the page is not made, with a note.
find_program(HELP2MAN_PROGRAM help2man)
function(pdfbg_add_man_page)
  cmake_parse_arguments(M "" "PROGRAM;NAME;INCLUDE;VERSION" "" ${ARGN})
  get_target_property(program_name ${M_PROGRAM} OUTPUT_NAME)
  if(NOT program_name)
    set(program_name ${M_PROGRAM})
  endif()
  if(NOT HELP2MAN_PROGRAM)
    message(STATUS "help2man not found: the manual page ${program_name}.1 is not made")
    return()
  endif()
  set(version_option)
  if(M_VERSION)
    set(version_option --version-string=${M_VERSION})
  endif()
  set(page ${CMAKE_CURRENT_BINARY_DIR}/${program_name}.1)
  add_custom_command(OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
              ${HELP2MAN_PROGRAM} --no-info --section=1 ${version_option}
              "--name=${M_NAME}" --include=${M_INCLUDE} --output=${page} $<TARGET_FILE:${M_PROGRAM}>
      DEPENDS ${M_PROGRAM} ${M_INCLUDE}
      VERBATIM)
  add_custom_target(${program_name}_man ALL DEPENDS ${page})
  install(FILES ${page} DESTINATION share/man/man1)
endfunction()
