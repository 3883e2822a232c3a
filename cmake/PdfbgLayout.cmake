# SPDX-License-Identifier: GPL-3.0-or-later
include_guard(GLOBAL)

# Where the parts go, relative to the prefix. The build tree's out/ is laid out the same
# way, so one path from the program's folder, fixed here, finds the private libraries, the
# plug-in and the catalogues in the build tree and once installed alike.
#
#   bundle  everything beside the programs: lib/, bin/plugins/pdfbackground/ with its
#           catalogues in mui/, the host catalogues in bin/mui/ (a prefix of its own, /opt)
#   system  a distribution's layout: lib/<multiarch>/pdfbackground/ for the private
#           libraries, the batch library and the plug-in, share/pdfbackground/mui/ for
#           every catalogue (the prefix /usr of a package)
set(PDFBG_LAYOUT bundle CACHE STRING "Installed layout: bundle (beside the programs) or system (lib/<multiarch>/pdfbackground, share/pdfbackground)")
set_property(CACHE PDFBG_LAYOUT PROPERTY STRINGS bundle system)

set(PDFBG_INSTALL_BINDIR bin)
if(PDFBG_LAYOUT STREQUAL "bundle")
  set(PDFBG_INSTALL_LIBDIR lib)
  # The plug-in goes into <plug-in root>/pdfbackground/, its catalogues into
  # <resource root>/pdfbackground/mui/<language>/.
  set(PDFBG_INSTALL_PLUGIN_ROOT bin/plugins)
  set(PDFBG_INSTALL_RESOURCE_ROOT bin/plugins)
  set(PDFBG_INSTALL_CATALOGUEDIR bin/mui)
elseif(PDFBG_LAYOUT STREQUAL "system")
  set(arch_lib lib)
  if(CMAKE_LIBRARY_ARCHITECTURE)
    set(arch_lib lib/${CMAKE_LIBRARY_ARCHITECTURE})
  endif()
  # One private folder: the plug-in folder (root/pdfbackground) is the library folder.
  set(PDFBG_INSTALL_LIBDIR ${arch_lib}/pdfbackground)
  set(PDFBG_INSTALL_PLUGIN_ROOT ${arch_lib})
  set(PDFBG_INSTALL_RESOURCE_ROOT share)
  set(PDFBG_INSTALL_CATALOGUEDIR share/pdfbackground/mui)
else()
  message(FATAL_ERROR "PDFBG_LAYOUT is bundle or system, not '${PDFBG_LAYOUT}'")
endif()
set(PDFBG_INSTALL_PLUGINDIR ${PDFBG_INSTALL_PLUGIN_ROOT}/pdfbackground)
set(PDFBG_INSTALL_PLUGIN_CATALOGUEDIR ${PDFBG_INSTALL_RESOURCE_ROOT}/pdfbackground/mui)
message(STATUS "Installed layout: ${PDFBG_LAYOUT} (libraries in ${PDFBG_INSTALL_LIBDIR}, plug-in in ${PDFBG_INSTALL_PLUGINDIR})")

# From one installed folder to another, as the run-time lookups and RUNPATH take it.
function(pdfbg_relative_path out from to)
  file(RELATIVE_PATH path /prefix/${from} /prefix/${to})
  if(path STREQUAL "")
    set(path .)
  endif()
  set(${out} ${path} PARENT_SCOPE)
endfunction()
pdfbg_relative_path(PDFBG_BIN_TO_LIBDIR ${PDFBG_INSTALL_BINDIR} ${PDFBG_INSTALL_LIBDIR})
pdfbg_relative_path(PDFBG_BIN_TO_PLUGIN_ROOT ${PDFBG_INSTALL_BINDIR} ${PDFBG_INSTALL_PLUGIN_ROOT})
pdfbg_relative_path(PDFBG_BIN_TO_RESOURCE_ROOT ${PDFBG_INSTALL_BINDIR} ${PDFBG_INSTALL_RESOURCE_ROOT})
pdfbg_relative_path(PDFBG_BIN_TO_CATALOGUEDIR ${PDFBG_INSTALL_BINDIR} ${PDFBG_INSTALL_CATALOGUEDIR})
pdfbg_relative_path(PDFBG_PLUGINDIR_TO_LIBDIR ${PDFBG_INSTALL_PLUGINDIR} ${PDFBG_INSTALL_LIBDIR})

# The same paths for the code: pdfbglayout.h, through the interface library pdfbglayout.
configure_file(${CMAKE_CURRENT_LIST_DIR}/pdfbglayout.h.in ${CMAKE_BINARY_DIR}/generated/layout/pdfbglayout.h @ONLY)
add_library(pdfbglayout INTERFACE)
target_include_directories(pdfbglayout INTERFACE ${CMAKE_BINARY_DIR}/generated/layout)

# And for the scripts that check an installation (scripts/check-install.sh).
configure_file(${CMAKE_CURRENT_LIST_DIR}/pdfbg-layout.sh.in ${CMAKE_BINARY_DIR}/pdfbg-layout.sh @ONLY)

# RUNPATH: the programs look in the library folder from bin/, the libraries beside
# themselves, the plug-in from its folder (pdfbg_install_rpath sets the last two).
set(CMAKE_INSTALL_RPATH "$ORIGIN/${PDFBG_BIN_TO_LIBDIR}")
function(pdfbg_library_rpath)
  set_target_properties(${ARGN} PROPERTIES INSTALL_RPATH "$ORIGIN")
endfunction()
function(pdfbg_plugin_rpath)
  if(PDFBG_PLUGINDIR_TO_LIBDIR STREQUAL ".")
    set_target_properties(${ARGN} PROPERTIES INSTALL_RPATH "$ORIGIN")
  else()
    set_target_properties(${ARGN} PROPERTIES INSTALL_RPATH "$ORIGIN/${PDFBG_PLUGINDIR_TO_LIBDIR}")
  endif()
endfunction()
