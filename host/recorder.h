// --record: the live input of a run as an input script. Each line is written
// as soon as its parameters are fixed, and flushed, so a run that is killed
// keeps what it was given.
#pragma once

#include <string>

#include "host/script.h"

namespace host::recorder {

// Starts the recording at `path`: the comment line `header` (the options that
// replay it), then the script the run was given, if any. False with a
// one-line reason when the file cannot be written.
bool Open(const std::string& path, const std::string& header, const script::Script& given, std::string& error);
bool Recording();
// One item of the live input (script::Line); items without a line are left out.
void Write(const script::Item& item);
void Close();

}  // namespace host::recorder
