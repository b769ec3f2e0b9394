# Prints the files that live beside the program, one per line (for scripts).
file(GLOB files LIST_DIRECTORIES false "${CMAKE_CURRENT_LIST_DIR}/../share/*")
foreach(f IN LISTS files)
    get_filename_component(name "${f}" NAME)
    if(NOT name MATCHES "^(CMakeLists\\.txt|.*\\.txt\\.in)$" AND NOT name MATCHES "^(terrain|special)\\.txt$")
        message("${f}")
    endif()
endforeach()
