// The subcommands of pose-tool. Each takes the whole command line
// (argv[0] "pose-tool", argv[1] the subcommand) and returns the exit status.
#pragma once

int cmd_motion(int argc, char** argv);
