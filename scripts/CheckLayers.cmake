# Fails when a file of the plug-in includes a file of a higher layer. The layers, lowest first:
#   base (helpers, the interfaces the layers meet at) -> config, results (the model) -> core (the
#   test elements and the plug-in object) -> run (runners, sequencer, prompts) -> dialogs,
#   modsetup (the configuration dialogs and editors) -> the library's entry points.
# Folders of one layer may include each other. The edges not yet broken are listed below: an
# upward edge that is not listed fails, and so does a listed edge that is gone (take it off the list).
#
# Usage: cmake -DSOURCE_DIR=<the repository> [-DSHOW=ON] -P scripts/CheckLayers.cmake
#   SHOW=ON prints every include between folders, with its direction.

cmake_policy(SET CMP0057 NEW) # if(... IN_LIST ...)

set(_layer_base 0)
set(_layer_config 1)
set(_layer_results 1)
set(_layer_core 2)
set(_layer_run 3)
set(_layer_dialogs 4)
set(_layer_modsetup 4)
set(_layer_. 5)

# Upward includes still to be broken, as "FILE -> INCLUDED FILE" relative to quorinORV480/.
set(_known_upward
  "results/XResultView.cpp -> core/MGlobalTestGuide.h"
  "results/XResultView.cpp -> core/MGlobalVTI.h"
  "results/XResultView.cpp -> core/MModuleUtils.h"
)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
set(_root ${SOURCE_DIR}/quorinORV480)
file(GLOB_RECURSE _files RELATIVE ${_root} ${_root}/*.h ${_root}/*.cpp)
list(SORT _files)

set(_upward "")
set(_unknown_folders "")
foreach(_f IN LISTS _files)
  get_filename_component(_dir ${_f} DIRECTORY)
  if(_dir STREQUAL "")
    set(_dir .)
  endif()
  file(STRINGS ${_root}/${_f} _lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
  foreach(_line IN LISTS _lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*$" "\\1" _inc "${_line}")
    if(_inc MATCHES "^quorinORV480/")
      string(REGEX REPLACE "^quorinORV480/" "" _target "${_inc}")
    elseif(_dir STREQUAL "." AND EXISTS ${_root}/${_inc})
      set(_target ${_inc})
    elseif(EXISTS ${_root}/${_dir}/${_inc})
      set(_target ${_dir}/${_inc})
    else()
      continue() # another library's header (platform/, hostapi/, quorinORV480vti/ ...)
    endif()
    get_filename_component(_tdir ${_target} DIRECTORY)
    if(_tdir STREQUAL "")
      set(_tdir .)
    endif()
    if(_tdir STREQUAL _dir)
      continue()
    endif()
    foreach(_d ${_dir} ${_tdir})
      if(NOT DEFINED _layer_${_d})
        list(APPEND _unknown_folders ${_d})
      endif()
    endforeach()
    if(NOT DEFINED _layer_${_dir} OR NOT DEFINED _layer_${_tdir})
      continue()
    endif()
    if(_layer_${_tdir} GREATER _layer_${_dir})
      list(APPEND _upward "${_f} -> ${_target}")
      set(_way "UP  ")
    else()
      set(_way "down")
    endif()
    if(SHOW)
      message("${_way} ${_f} -> ${_target}")
    endif()
  endforeach()
endforeach()

set(_failed FALSE)
if(_unknown_folders)
  list(REMOVE_DUPLICATES _unknown_folders)
  message("A folder of the plug-in has no layer (give it one in this script): ${_unknown_folders}")
  set(_failed TRUE)
endif()
foreach(_e IN LISTS _upward)
  if(NOT _e IN_LIST _known_upward)
    message("Include from a lower layer to a higher one: ${_e}")
    set(_failed TRUE)
  endif()
endforeach()
foreach(_e IN LISTS _known_upward)
  if(NOT _e IN_LIST _upward)
    message("Listed upward include no longer made (take it off the list): ${_e}")
    set(_failed TRUE)
  endif()
endforeach()
list(LENGTH _upward _count)
if(_failed)
  message(FATAL_ERROR "The plug-in's layers are not kept (${_count} upward includes).")
endif()
message("The plug-in's layers are kept (${_count} upward includes still listed).")
