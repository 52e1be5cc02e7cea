# Build helpers shared by every folder.
#
# Sources are found by folder, so a new unit needs no edit here: every .cpp below
# engine/, game/ and the variant's platform folder belongs to that variant's
# library, except the program entry "main.cpp".

set(ZEPH_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
set(ZEPH_VARIANTS "" CACHE INTERNAL "")

# The key the shipped data files (catalogue, layouts, the score file) are
# scrambled with; the programs and zeph-pack are built with it. Printable
# ASCII without '"' or '\', since it becomes a C string.
set(ZEPH_DATA_KEY "QUILLMARK ZEPHYR" CACHE STRING "Key of the scrambled data files")
if(NOT ZEPH_DATA_KEY MATCHES "^[ -~]+$" OR ZEPH_DATA_KEY MATCHES "[\"\\\\]")
  message(FATAL_ERROR "ZEPH_DATA_KEY must be printable ASCII without a double quote or a backslash")
endif()

# Third-party libraries of the shared engine; each media unit appends what it calls.
include(${CMAKE_CURRENT_LIST_DIR}/Dependencies.cmake)

function(zeph_add_variant name define platform_dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${ZEPH_ROOT}/engine/*.cpp
    ${ZEPH_ROOT}/game/*.cpp
    ${ZEPH_ROOT}/${platform_dir}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(lib zeph_${name})
  add_library(${lib} STATIC ${sources})
  target_include_directories(${lib} PUBLIC ${ZEPH_ROOT})
  target_compile_definitions(${lib} PUBLIC ${define}=1)
  target_compile_definitions(${lib} PRIVATE ZEPH_DATA_KEY="${ZEPH_DATA_KEY}")
  target_link_libraries(${lib} PUBLIC oslib ${ZEPH_ENGINE_LIBS} Threads::Threads)
  if(EXISTS ${ZEPH_ROOT}/${platform_dir}/main.cpp)
    add_executable(zephyrant-${name} ${ZEPH_ROOT}/${platform_dir}/main.cpp)
    target_link_libraries(zephyrant-${name} PRIVATE ${lib})
  endif()
  set(ZEPH_VARIANTS ${ZEPH_VARIANTS} ${name} CACHE INTERNAL "")
endfunction()
