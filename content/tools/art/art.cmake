# The three art sets (data-retina.pak, data-android.pak, data-normal.pak: atlases, plates, animations, fonts,
# pivot.db and the maps' iso sets, drawn by tools/art/generate.py and tools/art/props.py from tools/art/names.txt) and the sound bank and music (synthesised by
# tools/sound/sound.py into the generated folder that data.pak packs). Generated at build time, the same bytes on
# every run: Debian's Python 3 with PIL and numpy (scripts/setup.sh installs them), oggenc, and vorntool.
# Sets content_audio_stamp for the data.pak rule and the target content_art_sets.
find_program(CONTENT_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(CONTENT_PYTHON)
  execute_process(COMMAND ${CONTENT_PYTHON} -c "import PIL, numpy" RESULT_VARIABLE content_python_modules
                  OUTPUT_QUIET ERROR_QUIET)
endif()
find_program(CONTENT_OGGENC oggenc)
if(NOT CONTENT_PYTHON OR NOT content_python_modules EQUAL 0 OR NOT CONTENT_OGGENC)
  message(WARNING "content: /usr/bin/python3 with PIL and numpy, or oggenc, is missing (run scripts/setup.sh): "
                  "no art sets and no sounds are built")
  return()
endif()

set(content_art_dir ${CMAKE_CURRENT_SOURCE_DIR}/tools/art)
set(content_names ${content_art_dir}/names.txt)
file(GLOB content_art_sources CONFIGURE_DEPENDS ${content_art_dir}/*.py)
set(content_sheets ${CMAKE_CURRENT_BINARY_DIR}/sheets)

set(content_art_paks)
foreach(set retina android normal)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/art-${set})
  set(set_pak ${PROJECT_BINARY_DIR}/app/native/data-${set}.pak)
  set(sheets_option)
  if(set STREQUAL "retina")
    set(sheets_option --sheets ${content_sheets})
  endif()
  add_custom_command(OUTPUT ${set_pak}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${folder}
    COMMAND ${CONTENT_PYTHON} ${content_art_dir}/generate.py --set ${set} --names ${content_names} --out ${folder}
            --vorntool $<TARGET_FILE:vorntool> ${sheets_option}
    COMMAND vorntool pak create ${folder} ${set_pak}
    DEPENDS vorntool ${content_art_sources} ${content_names} ${CMAKE_CURRENT_SOURCE_DIR}/tools/plates.py
    COMMENT "Drawing and packing the ${set} art set"
    VERBATIM)
  list(APPEND content_art_paks ${set_pak})
endforeach()
add_custom_target(content_art_sets ALL DEPENDS ${content_art_paks})

set(content_audio_stamp ${CMAKE_CURRENT_BINARY_DIR}/audio.stamp)
add_custom_command(OUTPUT ${content_audio_stamp}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${generated}/audioandroid ${generated}/musicandroid
  COMMAND ${CONTENT_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/tools/sound/sound.py --names ${content_names} --out ${generated}
          --vorntool $<TARGET_FILE:vorntool>
  COMMAND ${CMAKE_COMMAND} -E touch ${content_audio_stamp}
  DEPENDS vorntool ${CMAKE_CURRENT_SOURCE_DIR}/tools/sound/sound.py ${content_names}
  COMMENT "Synthesising the sound bank and the music"
  VERBATIM)
