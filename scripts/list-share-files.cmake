# Prints the files that live beside the program, one per line (for scripts),
# from a build tree, where the data files are built:
#   cmake -DBUILD_DIR=build/release -P scripts/list-share-files.cmake
if(NOT BUILD_DIR)
    message(FATAL_ERROR "list-share-files: pass -DBUILD_DIR=<a build tree>")
endif()
file(GLOB files LIST_DIRECTORIES false "${BUILD_DIR}/shipped/*")
if(NOT files)
    message(FATAL_ERROR "list-share-files: ${BUILD_DIR}/shipped holds nothing: build first")
endif()
foreach(f IN LISTS files)
    message("${f}")
endforeach()
