// pose-tool motion --from: a sequence, or a list of records, as a motion file.
#pragma once

// The whole command (argv[2] is "--from"); the exit status.
int motion_from_records_command(int argc, char** argv);
