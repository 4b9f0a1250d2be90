# Installed like a Linux game: the command, the program, its data folder, a desktop entry, icons,
# AppStream metadata and a manual page. The packager chooses the folders through the cache
# variables below (relative ones lie under the install prefix):
#
#   default             bin/brickfall (a launcher), lib/brickfall/brickfall, share/brickfall
#   Debian's games      -DBRICKFALL_INSTALL_BINDIR=games -DBRICKFALL_INSTALL_PROGRAMDIR=games
#                       -DBRICKFALL_INSTALL_DATADIR=share/games/brickfall
#
# The program finds its data by the path from its own folder to the data folder, built in, so a
# tree installed under another prefix (or unpacked anywhere) still runs. The data goes by name,
# so nothing a run or a test leaves in the game folder ("Records", logs) ships; the pictures of
# other languages lie in folders named by their code (en/), their texts in lang/.
include(GNUInstallDirs)
set(BRICKFALL_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING "Where the brickfall command is installed")
set(BRICKFALL_INSTALL_PROGRAMDIR ${CMAKE_INSTALL_LIBDIR}/brickfall CACHE STRING
    "Where the program is installed; the same as BRICKFALL_INSTALL_BINDIR installs it as the command, without a launcher")
set(BRICKFALL_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/brickfall CACHE STRING "Where the game's data files are installed")
set(BRICKFALL_ICON_SIZES 48 64 128 256)

# Every file is 0644 (programs 0755) and every folder 0755, whatever the umask: CMake makes the
# folders on the way to a file under the umask, so the last step below opens them to all.
set(BRICKFALL_FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(BRICKFALL_FOLDER_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

function(brickfall_install_path dir out)
  cmake_path(ABSOLUTE_PATH dir BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX} NORMALIZE OUTPUT_VARIABLE absolute)
  set(${out} ${absolute} PARENT_SCOPE)
endfunction()
brickfall_install_path(${BRICKFALL_INSTALL_BINDIR} brickfall_bindir)
brickfall_install_path(${BRICKFALL_INSTALL_PROGRAMDIR} brickfall_programdir)
brickfall_install_path(${BRICKFALL_INSTALL_DATADIR} brickfall_datadir)
# An absolute data folder stays absolute; a relative one is reached from the program's folder.
if(IS_ABSOLUTE ${BRICKFALL_INSTALL_DATADIR})
  set(BRICKFALL_DATA_FROM_PROGRAM ${BRICKFALL_INSTALL_DATADIR})
else()
  file(RELATIVE_PATH BRICKFALL_DATA_FROM_PROGRAM ${brickfall_programdir} ${brickfall_datadir})
endif()
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/shell/GameFolders.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS BRICKFALL_DATA_FROM_PROGRAM="${BRICKFALL_DATA_FROM_PROGRAM}")

# The release configurations install a stripped program (as `cmake --install --strip` does);
# the others keep its symbols, and a distribution's own tools strip what it packages.
install(CODE [[
  if(CMAKE_INSTALL_CONFIG_NAME MATCHES "^(Release|MinSizeRel)$")
    set(CMAKE_INSTALL_DO_STRIP TRUE)
  endif()
]])
install(TARGETS brickfall RUNTIME DESTINATION ${BRICKFALL_INSTALL_PROGRAMDIR})
if(NOT brickfall_programdir STREQUAL brickfall_bindir)
  file(RELATIVE_PATH BRICKFALL_PROGRAM_FROM_BINDIR ${brickfall_bindir} ${brickfall_programdir}/brickfall)
  configure_file(packaging/brickfall.sh.in ${CMAKE_BINARY_DIR}/packaging/brickfall @ONLY)
  install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/brickfall DESTINATION ${BRICKFALL_INSTALL_BINDIR})
endif()

install(DIRECTORY ${BRICKFALL_GAME_DIR}/ DESTINATION ${BRICKFALL_INSTALL_DATADIR}
        FILE_PERMISSIONS ${BRICKFALL_FILE_PERMISSIONS}
        DIRECTORY_PERMISSIONS ${BRICKFALL_FOLDER_PERMISSIONS}
        FILES_MATCHING
        PATTERN "*.bmp" PATTERN "*.wav" PATTERN "*.mid" PATTERN "*.avi"
        PATTERN "levels" PATTERN "level[0-9]*" PATTERN "brickfall.levels"
        REGEX "/lang/[a-z0-9_]+\\.txt$"
        PATTERN "icons" EXCLUDE
        PATTERN "previews" EXCLUDE
        PATTERN ".*" EXCLUDE)
# The one the window carries (src/platform/window/Window.cpp reads it from the data folder).
install(FILES ${BRICKFALL_GAME_DIR}/icons/brickfall-128.png DESTINATION ${BRICKFALL_INSTALL_DATADIR}/icons OPTIONAL)
# The level sets that ship with the game, where the Levels menu finds them.
install(FILES ${BRICKFALL_SHIPPED_SETS} DESTINATION ${BRICKFALL_INSTALL_DATADIR}/sets)

install(FILES packaging/io.github.brickfall.Brickfall.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/io.github.brickfall.Brickfall.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES packaging/brickfall.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
foreach(size ${BRICKFALL_ICON_SIZES})
  install(FILES ${BRICKFALL_GAME_DIR}/icons/brickfall-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME brickfall.png OPTIONAL)
endforeach()

# Last: every folder between the prefix and an installed file can be read and searched by all
# (chmod go+rx, which keeps the bits a folder had, such as /usr/local's setgid).
install(CODE [[
  set(destdir "$ENV{DESTDIR}")
  set(top "${destdir}${CMAKE_INSTALL_PREFIX}")
  set(folders "")
  foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    string(FIND "${file}" "${top}/" at)
    if(NOT at EQUAL 0)
      set(file "${destdir}${file}")   # the manifest names the files without DESTDIR
    endif()
    cmake_path(GET file PARENT_PATH folder)
    string(FIND "${folder}" "${top}/" at)
    while(at EQUAL 0)
      list(APPEND folders "${folder}")
      cmake_path(GET folder PARENT_PATH folder)
      string(FIND "${folder}" "${top}/" at)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  if(folders)
    execute_process(COMMAND chmod go+rx ${folders} COMMAND_ERROR_IS_FATAL ANY)
  endif()
]])
