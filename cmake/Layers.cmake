# The layers and what each may include: itself and the layers below it. Every target compiles
# against an include root of its layer that links to those folders and no others, so an
# include that reaches up a layer names a file that is not there, and the build fails.
set(ORBITSCOPE_LAYER_platform platform)
set(ORBITSCOPE_LAYER_engine platform engine)
set(ORBITSCOPE_LAYER_modes platform engine modes)
set(ORBITSCOPE_LAYER_output platform engine modes output)
# The window's rooms: the chart knows no other room, the views and the tools never each other,
# and none the form (ui/Unit1), which wires them together.
set(ORBITSCOPE_LAYER_ui_chart platform engine modes output ui/chart)
set(ORBITSCOPE_LAYER_ui_runs platform engine modes output ui/chart ui/runs)
set(ORBITSCOPE_LAYER_ui_export platform engine modes output ui/chart ui/export)
set(ORBITSCOPE_LAYER_ui_tools platform engine modes output ui/chart ui/runs ui/export ui/tools)
set(ORBITSCOPE_LAYER_ui_views platform engine modes output ui/chart ui/runs ui/export ui/views)
set(ORBITSCOPE_LAYER_ui platform engine modes output ui)
set(ORBITSCOPE_LAYER_batch platform engine modes output batch)
set(ORBITSCOPE_LAYER_python platform engine modes output python)
set(ORBITSCOPE_LAYER_app platform engine modes output ui app)
# Tests and benchmarks drive every layer.
set(ORBITSCOPE_LAYER_tests platform engine modes output ui batch app python)

# Sets `out` to the include root of `layer`, made on first use.
function(orbitscope_layer_root layer out)
  if(NOT DEFINED ORBITSCOPE_LAYER_${layer})
    message(FATAL_ERROR "unknown layer '${layer}'")
  endif()
  set(root ${PROJECT_BINARY_DIR}/layers/${layer})
  foreach(folder IN LISTS ORBITSCOPE_LAYER_${layer})
    if(NOT IS_SYMLINK ${root}/${folder})
      # A room (ui/chart) is linked inside a folder of its own (ui), beside the rooms it may see.
      get_filename_component(parent ${root}/${folder} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
  endforeach()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# Compiles `target` against the include root of `layer`.
function(orbitscope_layer target layer)
  orbitscope_layer_root(${layer} root)
  target_include_directories(${target} PRIVATE ${root})
endfunction()
