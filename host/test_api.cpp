// The test API over the core: sessions started from C++, queued input, the
// trace read back, and the host files' fault injection.
#include "host/test_api.h"

#include "host/core.h"
#include "host/dump.h"
#include "host/files.h"
#include "host/script.h"
#include "host/trace.h"

namespace host::test {

bool Begin(const Options& o, const std::string& scriptText, std::string* error, bool keepTrace) {
  core::Session session;
  session.options = o;
  session.keepTrace = keepTrace;
  std::string why;
  // Text given by the caller wins over o.script, whose file is read only when the text is empty.
  bool fromFile = scriptText.empty() && !o.script.empty();
  bool ok = fromFile ? script::Load(o.script, session.script, why, o.maxCode)
                     : script::Parse(scriptText, "script", session.script, why, o.maxCode);
  // The core starts only after a good parse, so why holds the reason of whichever step failed.
  if (ok) ok = core::Start(std::move(session), why);
  if (!ok && error) *error = why;
  return ok;
}

bool QueueKeys(const std::string& names) {
  script::Script keys;
  std::string why;
  // Parsed as one script line before anything is queued, so a bad name leaves the session's input
  // untouched.
  if (!script::Parse("key " + names, "keys", keys, why)) return false;
  core::Queue(keys.items.front().groups);
  return true;
}

void QueueEvent(const InputEvent& ev) { core::Queue({{ev}}); }

void WatchClock(void (*watch)(int64_t micros)) { core::SetClockWatch(watch); }

std::vector<std::string> TraceLines() { return trace::Lines(); }

void End() {
  files::Reset("");
  files::Disarm();
  // Writes out a pending tone run first; kept lines stay readable through TraceLines until the
  // trace is next reset.
  trace::Close();
}

int RunHeadless(const Options& o, const std::string& scriptText, int (*boot)()) {
  std::string error;
  if (!Begin(o, scriptText, &error)) {
    ErrorLine(error);
    // Here boot has not run and Finish is skipped.
    return 2;
  }
  int code = core::RunProgram(boot);
  core::Finish(code);
  return code;
}

const Screen& LastScreen() { return core::FinalScreen(); }

std::string DumpText(const Screen& screen) { return dump::Text(screen); }
bool WritePng(const Screen& screen, const std::string& path) { return dump::WritePng(screen, path); }

void FailNth(Op op, int n, int error, bool sticky) {
  files::state.faults[static_cast<size_t>(op)] = {.countdown = n, .error = error, .sticky = sticky};
}

void ShortWrite(int n, int bytes) {
  // Shares the write slot with FailNth, and the later call replaces the whole record:
  // FailNth(Op::Write, 3) then ShortWrite(1, 10) leaves only the short write armed.
  files::state.faults[static_cast<size_t>(Op::Write)] = {.countdown = n, .bytes = bytes};
}

void Disarm() { files::Disarm(); }

}  // namespace host::test
