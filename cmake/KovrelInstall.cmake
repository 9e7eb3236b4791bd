# Installation (cmake --install, and the .deb of KovrelPackaging.cmake).
#
# The program folder, <prefix>/lib/kovrel, is laid out like the build's bin/: the programs,
# libOndrel.so beside them (RUNPATH $ORIGIN), Skins/, Help/ and Package/. The programs resolve
# every path from their own executable, so <prefix>/bin holds only relative links into it.
# Nothing in the program folder is written while the program runs.
#
# Around it, the desktop's places: the menu entry, the icon theme, AppStream metainfo, an
# autostart entry users may copy, the systemd user unit of the daemon, manual pages, bash
# completion, and the package's documents.

include(GNUInstallDirs)

set(KOVREL_PROGRAM_DIR lib/kovrel)
set(KOVREL_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)

# --- The program folder -------------------------------------------------------------------------
install(TARGETS Varnolt kovrelctl ondrel
        RUNTIME DESTINATION ${KOVREL_PROGRAM_DIR}
        LIBRARY DESTINATION ${KOVREL_PROGRAM_DIR} NAMELINK_SKIP)
if(TARGET Kovrel)
  install(TARGETS Kovrel RUNTIME DESTINATION ${KOVREL_PROGRAM_DIR})
  install(DIRECTORY ${KOVREL_BIN_DIR}/Skins ${KOVREL_BIN_DIR}/Help
          DESTINATION ${KOVREL_PROGRAM_DIR})
endif()
# Firmware updaters the build puts into Package/ (the folder exists even when it has none).
install(DIRECTORY DESTINATION ${KOVREL_PROGRAM_DIR}/Package)
install(DIRECTORY ${KOVREL_BIN_DIR}/Package/ DESTINATION ${KOVREL_PROGRAM_DIR}/Package
        USE_SOURCE_PERMISSIONS OPTIONAL)

# Real keyboards: the keyboard list beside Varnolt, and the udev rule the build made from it
# (postinst reloads udev for it).
if(TARGET varnolt_keyboard_list)
  install(FILES ${KOVREL_BIN_DIR}/keyboards.list DESTINATION ${KOVREL_PROGRAM_DIR})
  install(FILES ${KOVREL_BIN_DIR}/70-kovrel-keyboards.rules DESTINATION lib/udev/rules.d)
endif()

# <prefix>/bin: relative links, valid under any prefix.
set(links_dir ${KOVREL_GENERATED_DIR}/bin-links)
file(MAKE_DIRECTORY ${links_dir})
set(bin_links kovrelctl)
if(TARGET Kovrel)
  list(APPEND bin_links kovrel)
endif()
foreach(link IN LISTS bin_links)
  if(link STREQUAL "kovrel")
    set(target_name Kovrel)
  else()
    set(target_name ${link})
  endif()
  file(CREATE_LINK ../${KOVREL_PROGRAM_DIR}/${target_name} ${links_dir}/${link} SYMBOLIC)
  install(FILES ${links_dir}/${link} DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()

# --- Desktop integration ----------------------------------------------------------------------
set(KOVREL_APP_ID com.halvorex.Kovrel)
if(TARGET Kovrel)
  install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/${KOVREL_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  configure_file(${CMAKE_SOURCE_DIR}/data/desktop/${KOVREL_APP_ID}.metainfo.xml
                 ${KOVREL_GENERATED_DIR}/${KOVREL_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${KOVREL_GENERATED_DIR}/${KOVREL_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  # Not started at login unless the user copies it into ~/.config/autostart (README says how).
  install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/kovrel-autostart.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/kovrel/autostart)

  set(icons_dir ${KOVREL_GENERATED_DIR}/icons)
  set(icon_outputs "")
  foreach(size 16 22 24 32 48 64 128 256)
    list(APPEND icon_outputs ${icons_dir}/hicolor/${size}x${size}/apps/kovrel.png)
  endforeach()
  add_custom_command(
      OUTPUT ${icon_outputs}
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
              $<TARGET_FILE:kovrel_icongen> ${icons_dir}
      DEPENDS kovrel_icongen
      COMMENT "Drawing the program icon for the icon theme"
      VERBATIM)
  add_custom_target(kovrel_icons ALL DEPENDS ${icon_outputs})
  install(DIRECTORY ${icons_dir}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
endif()

# The daemon as a service of the user's session (systemctl --user enable --now varnolt). Its
# program path is the one of the installation being made (cmake --install --prefix, cpack), so
# the unit is written when installing, not when configuring.
install(CODE "
  set(KOVREL_INSTALLED_PROGRAM_DIR \"\${CMAKE_INSTALL_PREFIX}/${KOVREL_PROGRAM_DIR}\")
  configure_file(\"${CMAKE_SOURCE_DIR}/data/systemd/varnolt.service.in\"
                 \"${KOVREL_GENERATED_DIR}/varnolt.service\" @ONLY)")
install(FILES ${KOVREL_GENERATED_DIR}/varnolt.service DESTINATION lib/systemd/user)

# --- Manual pages and completion, generated from their sources and kovrelctl's table ----------
find_program(KOVREL_SCDOC scdoc)
set(generate_script ${CMAKE_SOURCE_DIR}/cmake/GenerateFromKovrelctl.cmake)
set(man_outputs "")
if(KOVREL_SCDOC)
  foreach(page kovrel Varnolt kovrelctl)
    set(output ${KOVREL_GENERATED_DIR}/man/${page}.1.gz)
    set(source ${CMAKE_SOURCE_DIR}/docs/man/${page}.1.scd)
    if(page STREQUAL "kovrelctl")
      set(program_arg -DKOVRELCTL=$<TARGET_FILE:kovrelctl>)
      set(program_dep kovrelctl)
    else()
      set(program_arg "")
      set(program_dep "")
    endif()
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${KOVREL_GENERATED_DIR}/man
        COMMAND ${CMAKE_COMMAND} ${program_arg} -DMODE=man -DSOURCE=${source}
                -DSCDOC=${KOVREL_SCDOC} -DOUTPUT=${output} -P ${generate_script}
        DEPENDS ${source} ${generate_script} ${program_dep}
        COMMENT "Writing the manual page ${page}(1)"
        VERBATIM)
    list(APPEND man_outputs ${output})
  endforeach()
  if(NOT TARGET Kovrel)
    list(REMOVE_ITEM man_outputs ${KOVREL_GENERATED_DIR}/man/kovrel.1.gz)
  endif()
  install(FILES ${man_outputs} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "scdoc not found: the manual pages are not built (scripts/setup.sh installs it)")
endif()

set(completion_output ${KOVREL_GENERATED_DIR}/completion/kovrelctl)
add_custom_command(
    OUTPUT ${completion_output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KOVREL_GENERATED_DIR}/completion
    COMMAND ${CMAKE_COMMAND} -DKOVRELCTL=$<TARGET_FILE:kovrelctl> -DMODE=completion
            -DOUTPUT=${completion_output} -P ${generate_script}
    DEPENDS kovrelctl ${generate_script}
    COMMENT "Writing kovrelctl's bash completion"
    VERBATIM)
add_custom_target(kovrel_generated_docs ALL DEPENDS ${man_outputs} ${completion_output})
install(FILES ${completion_output} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# --- The package's documents --------------------------------------------------------------------
install(FILES ${CMAKE_SOURCE_DIR}/data/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kovrel)
set(changelog ${KOVREL_GENERATED_DIR}/changelog.gz)
add_custom_command(
    OUTPUT ${changelog}
    COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/data/debian/changelog > ${changelog}
    DEPENDS ${CMAKE_SOURCE_DIR}/data/debian/changelog
    COMMENT "Compressing the package's change log")
add_custom_target(kovrel_changelog ALL DEPENDS ${changelog})
install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kovrel)
