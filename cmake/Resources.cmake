# The programs' data files. Authored plain files live under res/; the build puts
# them into the build tree's res/ folder beside the programs (PROGDIR:res/).
# Files matching one of the SCRAMBLE patterns become packed scrambled containers
# made by zeph-pack with the game's data key (the programs read layouts only in
# that form); every other file is copied as it stands. zeph-pack's own key is
# ZEPH_DATA_KEY, the one the programs are built with.

# zeph_scramble_file(<source> <destination> [UNPACKED] [KEY <key>])
# Adds the build rule for one container; appends <destination> to the caller's
# ZEPH_RESOURCE_OUTPUTS.
function(zeph_scramble_file source destination)
  cmake_parse_arguments(arg "UNPACKED" "KEY" "" ${ARGN})
  set(mode pack)
  if(arg_UNPACKED)
    set(mode scramble)
  endif()
  set(key_args "")
  if(DEFINED arg_KEY)
    set(key_args --key "${arg_KEY}")
  endif()
  add_custom_command(
    OUTPUT ${destination}
    COMMAND zeph-pack ${key_args} ${mode} ${source} ${destination}
    DEPENDS zeph-pack ${source}
    COMMENT "Scrambling ${source}"
    VERBATIM)
  set(ZEPH_RESOURCE_OUTPUTS ${ZEPH_RESOURCE_OUTPUTS} ${destination} PARENT_SCOPE)
endfunction()

# zeph_add_resources(SCRAMBLE <glob patterns relative to res/>...)
# Builds every file below res/ into ${CMAKE_BINARY_DIR}/res as target zeph_resources.
function(zeph_add_resources)
  cmake_parse_arguments(arg "" "" "SCRAMBLE" ${ARGN})
  set(source_dir ${ZEPH_ROOT}/res)
  set(output_dir ${CMAKE_BINARY_DIR}/res)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${source_dir} ${source_dir}/*)
  set(scrambled "")
  foreach(pattern ${arg_SCRAMBLE})
    file(GLOB_RECURSE matched CONFIGURE_DEPENDS RELATIVE ${source_dir} ${source_dir}/${pattern})
    list(APPEND scrambled ${matched})
  endforeach()
  set(ZEPH_RESOURCE_OUTPUTS "")
  foreach(file ${files})
    set(source ${source_dir}/${file})
    set(destination ${output_dir}/${file})
    if(file IN_LIST scrambled)
      zeph_scramble_file(${source} ${destination})
    else()
      add_custom_command(
        OUTPUT ${destination}
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${destination}
        DEPENDS ${source}
        VERBATIM)
      list(APPEND ZEPH_RESOURCE_OUTPUTS ${destination})
    endif()
  endforeach()
  # The game's sample data set, drawn by zeph-makedata; then zeph-recorddemo
  # plays the attract demo on it and writes the demo's input "AUTO.PAL", so
  # the demo stays in step with the game. A user's own data files put into
  # res/ later are not overwritten unless the tools change.
  set(data_stamp ${output_dir}/.makedata.stamp)
  add_custom_command(
    OUTPUT ${data_stamp}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
    COMMAND zeph-makedata ${output_dir}
    COMMAND zeph-recorddemo ${output_dir}
    COMMAND ${CMAKE_COMMAND} -E touch ${data_stamp}
    DEPENDS zeph-makedata zeph-recorddemo
    COMMENT "Drawing the sample game data"
    VERBATIM)
  list(APPEND ZEPH_RESOURCE_OUTPUTS ${data_stamp})
  # The game's sound effects and music, made by zeph-makesounds.
  set(sound_outputs "")
  foreach(name sound0014 sound0018 sound0019 sound001a sound001c sound001d sound001e sound001f
               sound0030 sound0031 sound0032 sound0033 sound0034 sound0035 sound0036 sound0037
               sound0038 sound0039 sound003b jingle1 jingle2 jingle3 jingle4 jingle5 jingle6
               jingle7 jingle8 jingle9 jinglea jingleb jinglec)
    list(APPEND sound_outputs ${output_dir}/${name}.wav)
  endforeach()
  foreach(name music0 music1 music2 music3)
    list(APPEND sound_outputs ${output_dir}/${name}.ogg)
  endforeach()
  add_custom_command(
    OUTPUT ${sound_outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
    COMMAND zeph-makesounds ${output_dir}
    DEPENDS zeph-makesounds
    COMMENT "Making the game's sounds and music"
    VERBATIM)
  list(APPEND ZEPH_RESOURCE_OUTPUTS ${sound_outputs})
  add_custom_target(zeph_resources ALL DEPENDS ${ZEPH_RESOURCE_OUTPUTS})
endfunction()

# zeph_add_ad_bundle()
# The house-ad bundle among the data files, res/ad.zip: the page
# res/layout_ad_amiga.xml packed as every layout is, with the pictures and the
# "config.xml" that zeph-adbundle makes. Target zeph_ad_bundle.
function(zeph_add_ad_bundle)
  set(work ${CMAKE_BINARY_DIR}/ad-bundle)
  set(bundle ${CMAKE_BINARY_DIR}/res/ad.zip)
  set(members config.xml layout_ad_amiga.xml ad_veil.png ad_button.png ad_page_0.png ad_page_1.png ad_page_2.png)
  add_custom_command(
    OUTPUT ${bundle}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${work}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${work} ${CMAKE_BINARY_DIR}/res
    COMMAND zeph-adbundle ${work}
    COMMAND zeph-pack pack ${ZEPH_ROOT}/res/layout_ad_amiga.xml ${work}/layout_ad_amiga.xml
    COMMAND ${CMAKE_COMMAND} -E chdir ${work} ${CMAKE_COMMAND} -E tar cf ${bundle} --format=zip ${members}
    DEPENDS zeph-adbundle zeph-pack ${ZEPH_ROOT}/res/layout_ad_amiga.xml
    COMMENT "Making the house-ad bundle"
    VERBATIM)
  add_custom_target(zeph_ad_bundle ALL DEPENDS ${bundle})
endfunction()
