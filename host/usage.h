// The texts of --help and --version.
#pragma once

#include <string>

#include "host/options.h"

namespace host {

std::string Usage(const ProgramInfo& info);
std::string VersionLine(const ProgramInfo& info);

}  // namespace host
