// The texts of --help and --version.
#pragma once

#include <string>

#include "host/options.h"

namespace host {

// `dataDir`: the program's own folder this run would have, named in a
// section of its own; empty leaves it out.
std::string Usage(const ProgramInfo& info, const std::string& dataDir = "");
std::string VersionLine(const ProgramInfo& info);

}  // namespace host
