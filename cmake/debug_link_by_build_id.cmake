# cmake -DREADELF=readelf -DLIBRARY=lib.so -DDEBUG_FILE=dir/lib.so.debug -P debug_link_by_build_id.cmake
# Links the debug file in under the library's build id, as dir/.build-id/xx/yyyy.debug, where a debugger whose
# debug-file-directory names dir finds it, wherever the library itself was copied.
execute_process(COMMAND "${READELF}" -n "${LIBRARY}" OUTPUT_VARIABLE notes RESULT_VARIABLE status)
string(REGEX MATCH "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)" found "${notes}")
get_filename_component(dir "${DEBUG_FILE}" DIRECTORY)
get_filename_component(name "${DEBUG_FILE}" NAME)
# Only the library's current build id is kept: an earlier build's link would name this same, newer, file.
file(REMOVE_RECURSE "${dir}/.build-id")
if(NOT status EQUAL 0 OR NOT found)
  message(WARNING "${LIBRARY} carries no build id: a debugger finds its debug file only beside it")
  return()
endif()
file(MAKE_DIRECTORY "${dir}/.build-id/${CMAKE_MATCH_1}")
file(CREATE_LINK "../../${name}" "${dir}/.build-id/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.debug" SYMBOLIC)
