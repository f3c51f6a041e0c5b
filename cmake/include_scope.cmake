# The floors of the tree, enforced by the compiler. Every include is written from the top of
# the tree ("platform/d3d8/device.h", "render/assets.h"), but no target has the top of the
# tree on its include path: each sees a folder of its own in the build tree that links to
# exactly the source folders of its floor and the floors below. An include that reaches a
# higher floor is simply not found, and fails to compile.
#
#   orchard_include_scope(qo_render platform/win32 platform/d3d8 ... render)
function(orchard_include_scope target)
  set(scope ${CMAKE_BINARY_DIR}/include-scopes/${target})
  file(REMOVE_RECURSE ${scope})
  foreach(folder IN LISTS ARGN)
    get_filename_component(parent ${scope}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${scope}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PRIVATE ${scope})
endfunction()

# The floors, lowest first. A target of one floor may include its own and every one below.
set(ORCHARD_FLOOR_DIAGNOSTICS platform/diagnostics)
set(ORCHARD_FLOOR_FONTS ${ORCHARD_FLOOR_DIAGNOSTICS} platform/fonts)
set(ORCHARD_FLOOR_WIN32 ${ORCHARD_FLOOR_FONTS} platform/win32)
set(ORCHARD_FLOOR_D3D8 ${ORCHARD_FLOOR_WIN32} platform/d3d8)
set(ORCHARD_FLOOR_D3DX ${ORCHARD_FLOOR_D3D8} platform/d3dx)
set(ORCHARD_FLOOR_SOUND ${ORCHARD_FLOOR_WIN32} platform/sound)
set(ORCHARD_FLOOR_PLATFORM ${ORCHARD_FLOOR_D3DX} platform/sound)
set(ORCHARD_FLOOR_RESOURCES ${ORCHARD_FLOOR_WIN32} resources)
set(ORCHARD_FLOOR_RENDER ${ORCHARD_FLOOR_PLATFORM} render)
set(ORCHARD_FLOOR_AUDIO ${ORCHARD_FLOOR_SOUND} audio)
set(ORCHARD_FLOOR_SCENES ${ORCHARD_FLOOR_RENDER} scenes)
set(ORCHARD_FLOOR_APP ${ORCHARD_FLOOR_SCENES} audio resources app)
# The data-pack generator stands on the platform alone, beside the demo.
set(ORCHARD_FLOOR_DATAGEN ${ORCHARD_FLOOR_PLATFORM} datagen)
# The tools, the tests and the benchmarks stand on everything.
set(ORCHARD_FLOOR_TOP ${ORCHARD_FLOOR_APP} datagen tools)
