# Installs the build into a fresh prefix and starts the installed game from a
# folder outside the source tree: it must find its own installed assets.
# Run by CTest as `installed_tree_starts` with BUILD and WORK set.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/elsewhere")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${WORK}/prefix"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed: ${rc}")
endif()
foreach(f bin/dustline share/dustline/assets/scenes/desert.json share/applications/dustline.desktop
          share/icons/hicolor/256x256/apps/dustline.png)
  if(NOT EXISTS "${WORK}/prefix/${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
file(READ "${WORK}/prefix/share/applications/dustline.desktop" entry)
if(NOT entry MATCHES "Exec=${WORK}/prefix/bin/dustline\n" OR NOT entry MATCHES "Icon=dustline\n")
  message(FATAL_ERROR "desktop entry:\n${entry}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DUSTLINE_ASSETS
                        "${WORK}/prefix/bin/dustline" --headless --level 1 --max-seconds 8
                        --profile-dir "${WORK}/profile" --report -
                WORKING_DIRECTORY "${WORK}/elsewhere" RESULT_VARIABLE rc OUTPUT_VARIABLE report ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT report MATCHES "\"result\"")
  message(FATAL_ERROR "the installed game did not run (${rc}): ${err}\n${report}")
endif()
file(READ "${WORK}/profile/dustline.log" log)
if(NOT log MATCHES "assets: ${WORK}/prefix/share/dustline/assets")
  message(FATAL_ERROR "the installed game did not use its installed assets:\n${log}")
endif()
execute_process(COMMAND "${WORK}/prefix/bin/dustline" --version OUTPUT_VARIABLE version RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT version MATCHES "^dustline [0-9]+\\.[0-9]+\\.[0-9]+ \\(commit [0-9a-z]+\\)")
  message(FATAL_ERROR "--version: ${version}")
endif()
file(REMOVE_RECURSE "${WORK}")
