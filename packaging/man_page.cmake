# cmake -P: one manual page made from a program's --help, gzipped as Debian
# keeps them. The help is kept as the program prints it (its columns are laid
# out for a terminal, which is where man shows it), after it come the page's
# own sections (EXTRA, roff), and with SUBCOMMANDS each subcommand's --help
# (the names read from the program's --help) in a section of its own.
# -D PROGRAM=... NAME=... VERSION=... EXTRA=... OUT=.../NAME.1.gz [-D SUBCOMMANDS=1]
get_filename_component(program_name "${PROGRAM}" NAME)
string(TOUPPER "${program_name}" title)

# Verbatim in roff: a backslash is an escape, a minus sign must be asked for,
# and a line that starts with a dot or a quote would be a request.
function(verbatim text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "\n([.'])" "\n\\\\&\\1" text "\n${text}")
  set(${out} ".nf${text}.fi\n" PARENT_SCOPE)
endfunction()

execute_process(COMMAND "${PROGRAM}" --help OUTPUT_VARIABLE help COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "-" "\\-" dashed "${program_name}")
verbatim("${help}" body)
set(page ".TH ${title} 1 \"\" \"${program_name} ${VERSION}\" \"User Commands\"\n.SH NAME\n${dashed} \\- ${NAME}\n")
string(APPEND page ".SH SYNOPSIS AND OPTIONS\n${body}")
file(READ "${EXTRA}" extra)
string(APPEND page "${extra}")
if(SUBCOMMANDS)
  string(REGEX MATCHALL "\n  [a-z][a-z-]+ " names "${help}")
  string(APPEND page ".SH SUBCOMMANDS\n")
  foreach(line ${names})
    string(STRIP "${line}" sub)
    execute_process(COMMAND "${PROGRAM}" ${sub} --help OUTPUT_VARIABLE sub_help COMMAND_ERROR_IS_FATAL ANY)
    verbatim("${sub_help}" sub_body)
    string(REPLACE "-" "\\-" sub_dashed "${sub}")
    string(APPEND page ".SS ${sub_dashed}\n${sub_body}")
  endforeach()
endif()
get_filename_component(dir "${OUT}" DIRECTORY)
set(plain "${dir}/${program_name}.1")
file(WRITE "${plain}" "${page}")
execute_process(COMMAND gzip -9nf "${plain}" COMMAND_ERROR_IS_FATAL ANY)
