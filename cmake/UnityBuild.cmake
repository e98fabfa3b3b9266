# Unity builds (CMAKE_UNITY_BUILD, on in the presets) compile each target's sources as one
# combined file: its headers are read once, not once a batch. What cannot share a file with its
# neighbours is compiled on its own here.

# The sources of `target` whose names match `pattern` are compiled alone.
function(orvindel_unity_alone target pattern)
  if(NOT TARGET ${target})
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  foreach(source ${sources})
    if(source MATCHES "${pattern}")
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder})
      set_source_files_properties(${source} DIRECTORY ${folder} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

function(orvindel_unity_exceptions)
  # X11's headers define None, Bool and Status as macros, which break the Qt headers after them.
  orvindel_unity_alone(orvindel_shell "LockKeys\\.cpp$")
endfunction()
