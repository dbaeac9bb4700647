// The subcommands of pose-tool. Each takes the whole command line
// (argv[0] "pose-tool", argv[1] the subcommand) and returns the exit status.
#pragma once

int cmd_motion(int argc, char** argv);
int cmd_list(int argc, char** argv);
int cmd_render(int argc, char** argv);
int cmd_icon(int argc, char** argv);
int cmd_sheet(int argc, char** argv);
int cmd_onion(int argc, char** argv);
int cmd_export(int argc, char** argv);
int cmd_import(int argc, char** argv);
int cmd_mirror(int argc, char** argv);
int cmd_delete(int argc, char** argv);
int cmd_rename(int argc, char** argv);
int cmd_move(int argc, char** argv);
int cmd_copy(int argc, char** argv);
int cmd_check(int argc, char** argv);
int cmd_frames(int argc, char** argv);
int cmd_text_sheet(int argc, char** argv);
int cmd_legibility(int argc, char** argv);
int cmd_reach(int argc, char** argv);
int cmd_balance(int argc, char** argv);
int cmd_limits(int argc, char** argv);
