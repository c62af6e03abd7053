# Writes the manual's command-line chapter from orvanta-cli's own help, so that the page
# cannot drift from the program. Usage:
#   cmake -DCLI=<orvanta-cli> -DOUT=<command-line.md> -P ManualCommandLine.cmake
execute_process(COMMAND ${CLI} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${CLI} --help failed")
endif()
string(REGEX REPLACE "\n$" "" help "${help}")
string(REPLACE "\n" "\n    " help "${help}")
file(WRITE ${OUT} "# The command line

`orvanta-cli` does most of what the program does without windows: it makes the demo,
shows trees and measurements, reads and writes instruments, imports, exports, prints
reports as PDF, backs up, checks and repairs. Every command takes the database folder as
`--db FOLDER`; `--format text|csv|json` chooses the output where a command prints a table.
`orvanta-cli help COMMAND` (or `orvanta-cli COMMAND --help`) prints the usage of one
command, and of every command of a group (`orvanta-cli help db`); `man orvanta-cli` is the
manual page.

This list is the program's own help (`orvanta-cli --help`):

    ${help}
")
