#pragma once
// Why a configuration file could not be read, in kovrelctl's words: what is wrong with the file,
// and nothing about what the window would do with it.

#include "profiles/config_file.h"

#include <string>

namespace kovrel::kovrelctl {

std::string DescribeFileProblem(profiles::FileProblem problem);

} // namespace kovrel::kovrelctl
