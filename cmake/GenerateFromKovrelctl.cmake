# Runs at build time (cmake -P): asks kovrelctl for a text generated from its command table and
# writes it where the build wants it.
#   -DKOVRELCTL=<program> -DMODE=completion -DOUTPUT=<file>
#   -DKOVRELCTL=<program> -DMODE=man -DSOURCE=<page.scd> -DSCDOC=<scdoc> -DOUTPUT=<page.1.gz>
# The man page's source holds the line @KOVRELCTL_COMMANDS@ where the command reference goes.

# A sanitizer build's kovrelctl runs here too; its leak check has no say over a build step.
set(ENV{ASAN_OPTIONS} "detect_leaks=0")

if(MODE STREQUAL "completion")
  execute_process(COMMAND ${KOVRELCTL} --generate bash-completion OUTPUT_FILE ${OUTPUT}
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "kovrelctl --generate bash-completion failed: ${result}")
  endif()
  return()
endif()

if(MODE STREQUAL "man")
  set(page_source ${SOURCE})
  file(READ ${SOURCE} page)
  if(KOVRELCTL)
    execute_process(COMMAND ${KOVRELCTL} --generate man-commands OUTPUT_VARIABLE commands
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "kovrelctl --generate man-commands failed: ${result}")
    endif()
    string(REPLACE "@KOVRELCTL_COMMANDS@" "${commands}" page "${page}")
  endif()
  get_filename_component(name ${OUTPUT} NAME)
  string(REGEX REPLACE "\\.gz$" "" roff ${OUTPUT})
  file(WRITE ${roff}.scd "${page}")
  execute_process(COMMAND ${SCDOC} INPUT_FILE ${roff}.scd OUTPUT_FILE ${roff}
                  RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "scdoc failed on ${SOURCE}: ${errors}")
  endif()
  # gzip -n: no name or time stamp inside, so the same page gives the same bytes.
  execute_process(COMMAND gzip -9 -n -f ${roff} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${roff}")
  endif()
  return()
endif()

message(FATAL_ERROR "GenerateFromKovrelctl.cmake: unknown MODE '${MODE}'")
