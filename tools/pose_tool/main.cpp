// pose-tool: command-line companion of the editor, one subcommand per job.
#include <cstdio>
#include <cstring>

#include "tools/pose_tool/commands.h"

namespace {

struct Command {
    const char* name;
    int (*run)(int argc, char** argv);
    const char* summary;
};

// One line per subcommand.
constexpr Command COMMANDS[] = {
    {"motion", cmd_motion, "run a built-in motion on two fighters and draw every step"},
};

void usage(std::FILE* to) {
    std::fprintf(to, "usage: pose-tool SUBCOMMAND [ARGS]   (pose-tool SUBCOMMAND --help for more)\n\n");
    for (const Command& c : COMMANDS) std::fprintf(to, "  %-8s %s\n", c.name, c.summary);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        usage(stdout);
        return 0;
    }
    if (argc >= 2)
        for (const Command& c : COMMANDS)
            if (std::strcmp(argv[1], c.name) == 0) return c.run(argc, argv);
    if (argc >= 2) std::fprintf(stderr, "pose-tool: no subcommand \"%s\"\n", argv[1]);
    usage(stderr);
    return 2;
}
