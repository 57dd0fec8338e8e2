# Reads desktop/release_notes.txt (the format is described at its top) into what the install
# needs: the Debian changelog (TAMREK_DEBIAN_CHANGELOG). The newest release must be the one
# project(VERSION) and TAMREK_RELEASE_DATE name, so that a version is never bumped without notes.
function(tamrek_read_release_notes file)
  file(READ ${file} content)
  # A note may hold a ';', which would split a CMake list: it waits as a control character.
  string(ASCII 1 semicolon)
  string(REPLACE ";" "${semicolon}" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  set(releases) # version and date of each, in order
  foreach(line IN LISTS lines)
    if(line MATCHES "^#" OR line STREQUAL "")
      continue()
    elseif(line MATCHES "^([0-9.]+) ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
      set(release ${CMAKE_MATCH_1})
      list(APPEND releases ${release})
      set(date_${release} ${CMAKE_MATCH_2})
      set(notes_${release})
    elseif(line MATCHES "^- (.+)$" AND DEFINED release)
      list(APPEND notes_${release} "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  (.+)$" AND notes_${release})
      list(POP_BACK notes_${release} note)
      list(APPEND notes_${release} "${note}\n${CMAKE_MATCH_1}")
    else()
      message(FATAL_ERROR "${file}: cannot read the line \"${line}\"")
    endif()
  endforeach()
  list(GET releases 0 newest)
  if(NOT newest STREQUAL PROJECT_VERSION OR NOT date_${newest} STREQUAL TAMREK_RELEASE_DATE)
    message(FATAL_ERROR "${file}: the newest release is ${newest} of ${date_${newest}}, not "
                        "${PROJECT_VERSION} of ${TAMREK_RELEASE_DATE}")
  endif()

  set(changelog)
  foreach(release IN LISTS releases)
    # The day of the week too, which Debian checks against the date.
    execute_process(COMMAND date -u -R -d ${date_${release}} OUTPUT_VARIABLE date
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    string(APPEND changelog "tamrek (${release}) unstable; urgency=medium\n\n")
    foreach(note IN LISTS notes_${release})
      string(REPLACE "\n" "\n    " note "${note}")
      string(APPEND changelog "  * ${note}\n")
    endforeach()
    string(APPEND changelog "\n -- ${TAMREK_MAINTAINER}  ${date}\n\n")
  endforeach()
  string(STRIP "${changelog}" changelog)
  string(REPLACE "${semicolon}" ";" changelog "${changelog}")
  set(TAMREK_DEBIAN_CHANGELOG "${changelog}\n" PARENT_SCOPE)
endfunction()
