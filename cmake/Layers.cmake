# The layers and what each may include: itself and the layers below it. Every target compiles
# against an include root of its layer that links to those folders and no others, so an
# include that reaches up a layer names a file that is not there, and the build fails.
set(ORBITSCOPE_LAYER_platform platform)
set(ORBITSCOPE_LAYER_engine platform engine)
set(ORBITSCOPE_LAYER_modes platform engine modes)
set(ORBITSCOPE_LAYER_output platform engine modes output)
set(ORBITSCOPE_LAYER_ui platform engine modes output ui)
set(ORBITSCOPE_LAYER_batch platform engine modes output batch)
set(ORBITSCOPE_LAYER_app platform engine modes output ui app)
# Tests and benchmarks drive every layer.
set(ORBITSCOPE_LAYER_tests platform engine modes output ui batch app)

# Sets `out` to the include root of `layer`, made on first use.
function(orbitscope_layer_root layer out)
  if(NOT DEFINED ORBITSCOPE_LAYER_${layer})
    message(FATAL_ERROR "unknown layer '${layer}'")
  endif()
  set(root ${PROJECT_BINARY_DIR}/layers/${layer})
  foreach(folder IN LISTS ORBITSCOPE_LAYER_${layer})
    if(NOT IS_SYMLINK ${root}/${folder})
      file(MAKE_DIRECTORY ${root})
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
