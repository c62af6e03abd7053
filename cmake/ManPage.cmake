# Writes the manual page of orvanta-cli: the hand-written frame (packaging/orvanta-cli.1.in)
# around the COMMANDS section that the program prints from the text of its own help, so
# that `man orvanta-cli` and `orvanta-cli help COMMAND` cannot drift apart. Usage:
#   cmake -DCLI=<orvanta-cli> -DIN=<orvanta-cli.1.in> -DOUT=<orvanta-cli.1> -P ManPage.cmake
execute_process(COMMAND ${CLI} --manual-commands OUTPUT_VARIABLE commands RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${CLI} --manual-commands failed")
endif()
string(REGEX REPLACE "\n$" "" commands "${commands}")
file(READ ${IN} frame)
string(REPLACE "@COMMANDS@" "${commands}" page "${frame}")
file(WRITE ${OUT} "${page}")
