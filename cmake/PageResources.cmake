# The pages' pictures and fonts, made or copied at build time into the same
# res/ folder as the authored files (target zeph_resources).
#
# Pictures: zeph-makepics draws every picture below (tools/makepics.cpp).
# Fonts: the TrueType files of a Debian package (tools/packages.txt), with
# the package's licence beside them.
set(ZEPH_PICTURES pic_ink pic_panel pic_cyan pic_amber pic_sky pic_emblem pic_ship pic_enemy pic_nova
  pic_keycap pic_arrow pic_round pic_button pic_focus pic_focus_key pic_side_left pic_side_right pic_gate
  sublevel1 sublevel2 sublevel3)
set(page_outputs "")
foreach(picture ${ZEPH_PICTURES})
  list(APPEND page_outputs ${CMAKE_BINARY_DIR}/res/${picture}.png)
endforeach()
add_custom_command(
  OUTPUT ${page_outputs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/res
  COMMAND zeph-makepics ${CMAKE_BINARY_DIR}/res
  DEPENDS zeph-makepics
  COMMENT "Drawing the pages' pictures"
  VERBATIM)

# fonts-play: Play, a squared sans of the OFL (regular and bold).
set(ZEPH_FONT_DIR /usr/share/fonts/truetype/play)
foreach(pair "Play-Regular.ttf;play.ttf" "Play-Bold.ttf;play_bold.ttf" "/usr/share/doc/fonts-play/copyright;play_licence.txt")
  list(GET pair 0 from)
  list(GET pair 1 to)
  if(NOT IS_ABSOLUTE ${from})
    set(from ${ZEPH_FONT_DIR}/${from})
  endif()
  if(NOT EXISTS ${from})
    message(FATAL_ERROR "${from} is missing: install fonts-play (tools/packages.txt)")
  endif()
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/res/${to}
    COMMAND ${CMAKE_COMMAND} -E copy ${from} ${CMAKE_BINARY_DIR}/res/${to}
    DEPENDS ${from}
    VERBATIM)
  list(APPEND page_outputs ${CMAKE_BINARY_DIR}/res/${to})
endforeach()
add_custom_target(zeph_page_resources DEPENDS ${page_outputs})
add_dependencies(zeph_resources zeph_page_resources)
