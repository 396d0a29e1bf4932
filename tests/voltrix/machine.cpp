// Test support for VOLTRIX: the builds as test parameters, headless runs of
// either and its golden files.
#include "tests/voltrix/machine.h"

#include <gtest/gtest.h>

#include "pcutil/pcutil.h"
#include "platform/pc/pc.h"
#include "platform/pc/pccon.h"
#include "voltrix/pc/program.h"
#include "voltrix/voltrix.h"

namespace voltrix_test {

namespace {

void PcStart() {
  voltrix::Reset();
  voltrix::pcbuild::Reset();
  pcutil::Reset();
  pccon::Init();
  pcutil::UtilStart();
}

const Build* currentBuild = nullptr;
void (*currentBody)() = nullptr;

void BodyProgram() {
  currentBuild->start();
  currentBody();
}

int BootGame() { return currentBuild->boot(currentBuild->program); }

}  // namespace

const Build kPcBuild = {"pc", &pc::Boot, &PcStart, &voltrix::pcbuild::Program, "tests/voltrix/golden"};

int RunOnMachine(void (*body)(), const std::string& script, const Build& build) {
  currentBuild = &build;
  currentBody = body;
  return test_support::RunOnMachine(build.boot, &BodyProgram, script);
}

Outcome RunScript(const std::string& name, const Build& build) {
  currentBuild = &build;
  const std::string text = ReadFile(SourcePath("tests/voltrix/scripts/" + name + ".txt"));
  if (text.empty()) ADD_FAILURE() << "no script " << name;
  return test_support::RunScriptText(&BootGame, text, std::string("voltrix-") + build.name + "-" + name);
}

void ExpectGolden(const std::string& name, const std::string& dump, const Build& build) {
  test_support::ExpectGolden(std::string(build.golden) + "/" + name + ".txt", dump);
}

}  // namespace voltrix_test
