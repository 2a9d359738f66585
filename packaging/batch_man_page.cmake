# Writes the batch mode's manual page from the program's own help:
#   cmake -DPROGRAM=... -DHELP_TO_MAN=... -DVERSION=... -DNAME_LINE=... -DOUTPUT=page.1
#         -P batch_man_page.cmake
# and OUTPUT.gz beside it, compressed as Debian installs manual pages.
execute_process(
  COMMAND ${PROGRAM} --batch --help
  COMMAND ${HELP_TO_MAN} vaccinazioni ${VERSION} ${NAME_LINE}
  OUTPUT_FILE ${OUTPUT}
  RESULTS_VARIABLE statuses)
if(NOT statuses STREQUAL "0;0")
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "the manual page was not written (exit statuses: ${statuses})")
endif()
execute_process(COMMAND gzip -9 -n -c ${OUTPUT} OUTPUT_FILE ${OUTPUT}.gz RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT}.gz)
  message(FATAL_ERROR "gzip failed on ${OUTPUT}")
endif()
