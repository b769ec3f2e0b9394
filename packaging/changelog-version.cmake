# The program has one version, the package's: debian/changelog's latest entry
# holds it, and the program shows its upstream part, without the epoch and the
# Debian revision (the whole of it for a native package, such as 1.0 or
# 1.0+1). CMake's own version takes numbers only, so project() gets the
# numeric start of it. The AppStream release date is that entry's date.
#
# Run as a script, `cmake -DCHANGELOG=FILE -P changelog-version.cmake` prints
# "VERSION NUMERIC DATE" on one line.

# vellacort_changelog_version(FILE VERSION_VAR NUMERIC_VAR DATE_VAR)
function(vellacort_changelog_version file version_var numeric_var date_var)
    file(STRINGS "${file}" header LIMIT_COUNT 1)
    if(NOT header MATCHES "^[a-z0-9][a-z0-9+.-]+ \\(([^ ()]+)\\) ")
        message(FATAL_ERROR "${file}: the first line names no package and version: ${header}")
    endif()
    string(REGEX REPLACE "^[0-9]+:" "" version "${CMAKE_MATCH_1}")
    string(REGEX REPLACE "-[^-]*$" "" version "${version}")
    if(NOT version MATCHES "^([0-9]+(\\.[0-9]+)?(\\.[0-9]+)?(\\.[0-9]+)?)")
        message(FATAL_ERROR "${file}: the upstream version ${version} does not start with a number")
    endif()
    set(numeric "${CMAKE_MATCH_1}")

    # The entry's trailer: " -- Name <address>  Tue, 22 Dec 2026 12:00:00 +0000".
    file(STRINGS "${file}" trailer REGEX "^ -- " LIMIT_COUNT 1)
    if(NOT trailer MATCHES "  [A-Z][a-z][a-z], ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
        message(FATAL_ERROR "${file}: the first entry's trailer carries no date: ${trailer}")
    endif()
    set(day "${CMAKE_MATCH_1}")
    set(year "${CMAKE_MATCH_3}")
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND months "${CMAKE_MATCH_2}" month)
    if(month LESS 0)
        message(FATAL_ERROR "${file}: the first entry's date has no month: ${trailer}")
    endif()
    math(EXPR month "${month} + 1")
    if(month LESS 10)
        set(month "0${month}")
    endif()
    string(LENGTH "${day}" digits)
    if(digits EQUAL 1)
        set(day "0${day}")
    endif()

    set(${version_var} "${version}" PARENT_SCOPE)
    set(${numeric_var} "${numeric}" PARENT_SCOPE)
    set(${date_var} "${year}-${month}-${day}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    vellacort_changelog_version("${CHANGELOG}" version numeric date)
    message(NOTICE "${version} ${numeric} ${date}")
endif()
