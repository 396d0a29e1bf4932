// For unit and scenario tests: a headless session in the calling thread,
// driven from C++ instead of a script file, and the host's files made to fail.
#pragma once

#include <string>
#include <vector>

#include "host/files.h"
#include "host/host.h"
#include "host/options.h"

namespace host::test {

// Starts a headless session (virtual clock, rigging, no front end) with an
// optional script text; with an empty text, o.script is read if set. A bad
// script gives false and its "script:LINE: reason" line in `error`. A run
// that only plays keeps no trace (TraceLines is then empty).
bool Begin(const Options& o = {}, const std::string& scriptText = "", std::string* error = nullptr,
           bool keepTrace = true);
// Appends input groups to the session's script: one per key name (script
// names). False for an unknown name, and nothing is queued.
bool QueueKeys(const std::string& names);
void QueueEvent(const InputEvent& ev);
// The trace so far, as the trace file would hold it.
std::vector<std::string> TraceLines();
// Calls `watch` with the virtual time at every reading of the clock of a
// headless run, on the program's thread (a picture of a moment that waits
// for no input: an animation, a pause); null stops it. Kept across sessions.
void WatchClock(void (*watch)(int64_t micros));
// Ends the session: the files it opened are closed, armed faults disarmed.
void End();

// A whole headless run in this process, as a program's Main would do it
// (script, dumps, trace, --screen, --png); the exit code. A bad script gives
// 2 with its line on standard error.
int RunHeadless(const Options& o, const std::string& scriptText, int (*boot)());
// The screen at the end of the last RunHeadless.
const Screen& LastScreen();

std::string DumpText(const Screen& screen);
bool WritePng(const Screen& screen, const std::string& path);

using Op = files::Op;
// The Nth call of `op` from now (counting from 1) fails with MS-DOS error
// `error`, or with the usual one when 0: open, rename and remove 5 (access
// denied), read 30 (read fault), write and close 29 (write fault), seek 25
// (seek error). Shadow and Replace report nothing: the Nth rewrite finds no
// shadow can be made, or the Nth close finds its rename refused, and the file
// is written in place. Sticky: every call after it fails too. n = 0 disarms `op`;
// arming replaces what was armed for it. Calls on handles that are not open
// are not counted. A failed close still frees its handle. A failed or short
// write to a rewrite makes its close keep the old file and report the error.
void FailNth(Op op, int n, int error = 0, bool sticky = false);
// The Nth write from now writes only `bytes` bytes and reports them, as on a
// full disk (at most what it was asked to write).
void ShortWrite(int n, int bytes);
// Disarms every fault.
void Disarm();

}  // namespace host::test
