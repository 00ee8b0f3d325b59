// kwfilter: converts, describes and draws embroidery designs from the command line.
#include "cli.h"
#include "kwfilter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace cli {

// The command table is a function-local static, built on its first call; main searches it by name,
// in the order the commands were added.
std::vector<Command>& Commands()
{
    static std::vector<Command> commands;
    return commands;
}

// Returns 2, the status main uses for usage errors; with a null why only the usage line is
// printed.
int UsageError(const Command& c, const char* why)
{
    if (why) std::fprintf(stderr, "kwfilter %s: %s\n", c.name, why);
    std::fprintf(stderr, "usage: kwfilter %s\n", c.usage);
    return 2;
}

// Gets the command's own arguments, so index 0 is the command name and is skipped; -h anywhere
// after it prints help.
bool WantsHelp(const Command& c, int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::printf("usage: kwfilter %s\n  %s\n", c.usage, c.summary);
            return true;
        }
    return false;
}

// Matches "--jobs" and "--jobs=4" but not "--jobsx": after the prefix the argument must end or
// have '='.
bool IsOption(const char* arg, const char* opt)
{
    size_t n = std::strlen(opt);
    return !std::strncmp(arg, opt, n) && (arg[n] == '\0' || arg[n] == '=');
}

// Accepts "--out=f" or "--out f"; in the second form i is moved past the value so the caller's
// loop skips it. Returns nullptr when the option is last with nothing after it.
const char* OptionValue(int argc, char** argv, int& i, const char* opt)
{
    size_t n = std::strlen(opt);
    const char* a = argv[i];
    if (!std::strncmp(a, opt, n) && a[n] == '=') return a + n + 1;
    if (!std::strcmp(a, opt) && i + 1 < argc) return argv[++i];
    return nullptr;
}

} // namespace cli

static void PrintHelp(std::FILE* out)
{
    // Sorted on a copy, so the order of the command table is left as it is.
    auto cmds = cli::Commands();
    std::sort(cmds.begin(), cmds.end(),
              [](const cli::Command& a, const cli::Command& b) { return std::strcmp(a.name, b.name) < 0; });
    std::fprintf(out, "usage: kwfilter COMMAND [ARGS]\n\ncommands:\n");
    for (const auto& c : cmds) std::fprintf(out, "  %-40s %s\n", c.usage, c.summary);
    std::fprintf(out, "\nkwfilter COMMAND --help shows one command.\n");
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        PrintHelp(stderr);
        return 2;
    }
    if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "help")) {
        PrintHelp(stdout);
        return 0;
    }
    // The library's messages go straight to the terminal, without the worker thread's pause.
    GetSetup()->m_bShowMessages = 1;
    GetSetup()->m_bMessageThread = 0;
    SetMessageBoxesSynchronous(true);
    {
        // As a host does at start-up: the saved preferences (satin smoothing, splits,
        // junk stitches) apply to every command.
        CWinApp app("kwfilter");
        GetSetup()->GetRegValues(&app);
    }
    for (const auto& c : cli::Commands()) {
        if (std::strcmp(c.name, argv[1])) continue;
        // Shifted by one, so the command sees its own name as argv[0].
        if (cli::WantsHelp(c, argc - 1, argv + 1)) return 0;
        return c.run(argc - 1, argv + 1);
    }
    std::fprintf(stderr, "kwfilter: unknown command '%s'\n", argv[1]);
    PrintHelp(stderr);
    return 2;
}
