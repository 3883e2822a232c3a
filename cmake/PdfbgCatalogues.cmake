# SPDX-License-Identifier: GPL-3.0-or-later
include_guard(GLOBAL)

# pdfbg_add_catalogues(TARGET NAME name TS_DIR dir OUTPUT_DIR dir INSTALL_DIR dir LANGUAGES lang...)
#
# Compiles TS_DIR/<name>_<lang>.ts with lrelease into OUTPUT_DIR/<lang>/<name>.qm for
# every language, the layout the host's translator service looks in, and installs each
# into INSTALL_DIR/<lang>/. TARGET builds them all and is part of the default build.
function(pdfbg_add_catalogues target)
  cmake_parse_arguments(C "" "NAME;TS_DIR;OUTPUT_DIR;INSTALL_DIR" "LANGUAGES" ${ARGN})
  set(outputs)
  foreach(lang IN LISTS C_LANGUAGES)
    set(ts ${C_TS_DIR}/${C_NAME}_${lang}.ts)
    set(qm ${C_OUTPUT_DIR}/${lang}/${C_NAME}.qm)
    add_custom_command(OUTPUT ${qm}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${C_OUTPUT_DIR}/${lang}
        COMMAND Qt${PDFBG_QT_MAJOR}::lrelease -silent -nounfinished ${ts} -qm ${qm}
        DEPENDS ${ts}
        COMMENT "Compiling the ${lang} catalogue ${C_NAME}.qm"
        VERBATIM)
    list(APPEND outputs ${qm})
    install(FILES ${qm} DESTINATION ${C_INSTALL_DIR}/${lang})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
