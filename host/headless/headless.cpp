// The headless front end, the null driver of the seam: the program runs on
// the calling thread in virtual time, and nothing is shown or heard.
#include "host/frontend.h"

namespace host {
namespace {

class Headless : public FrontEnd {
 public:
  int Run(const std::function<int()>& program) override { return program(); }
  bool RealTime() const override { return false; }
};

}  // namespace

std::unique_ptr<FrontEnd> MakeHeadless(const Options& options) {
  (void)options;
  return std::make_unique<Headless>();
}

}  // namespace host
