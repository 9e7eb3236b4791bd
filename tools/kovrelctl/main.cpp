// kovrelctl: every keyboard operation of the application, scriptable.

#include "command_groups.h"

#include <csignal>

int main(int argc, char** argv) {
    // With SIGPIPE ignored, writing to a closed pipe (for example, output piped into head) does
    // not kill the process; the write fails instead.
    std::signal(SIGPIPE, SIG_IGN);
    // Every Add function registers its subcommand on this one CommandLine, and all of them must
    // run before Run parses argv.
    kovrel::kovrelctl::CommandLine cli;
    kovrel::kovrelctl::AddInfoCommand(cli);
    kovrel::kovrelctl::AddProfileCommand(cli);
    kovrel::kovrelctl::AddBootCommand(cli);
    kovrel::kovrelctl::AddVirtualCommand(cli);
    kovrel::kovrelctl::AddLightingCommand(cli);
    kovrel::kovrelctl::AddColoursCommand(cli);
    kovrel::kovrelctl::AddConfigTransferCommands(cli);
    kovrel::kovrelctl::AddConfigShowCommand(cli);
    kovrel::kovrelctl::AddConfigSetCommand(cli);
    kovrel::kovrelctl::AddConfigMacroCommands(cli);
    kovrel::kovrelctl::AddConfigNamesCommands(cli);
    kovrel::kovrelctl::AddDoctorCommand(cli);
    return cli.Run(argc, argv);
}
