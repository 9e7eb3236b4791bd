#pragma once
// Texts the build generates from kovrelctl's own command table, so that they cannot drift from
// the commands: the bash completion script and the command reference of the manual page.
// The build asks for them with `kovrelctl --generate bash-completion` and
// `kovrelctl --generate man-commands` (not listed in --help: nobody types them).

#include <CLI/CLI.hpp>

#include <string>

namespace kovrel::kovrelctl {

// A bash completion script for the command table of `app`: commands and subcommands, their
// options, profile numbers for --profile and `profile N`, key names for KEY, assignment words for
// ACTION (with the media and office function names), file names for FILE.
std::string BashCompletion(const CLI::App& app);

// The command reference in scdoc's source format: one section per command (subcommands
// included) with its usage line, description and options, in table order.
std::string ManCommands(const CLI::App& app);

} // namespace kovrel::kovrelctl
