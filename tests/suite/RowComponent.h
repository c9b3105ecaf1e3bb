#pragma once
// The console-component object of a row that the test servers stand in for: each one made or
// released appends a line "create|release <row> <pid>" to $CORVANE_ROOT/rowserver.log.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/com/server/Server.h"
#include "suite/schema/errorinfo.capnp.h"

namespace suite::testing {

inline void noteRow(const char* what, int row) {
  const char* root = std::getenv("CORVANE_ROOT");
  std::ofstream(std::string(root ? root : ".") + "/rowserver.log", std::ios::app)
      << what << " " << row << " " << ::getpid() << "\n";
}

class RowComponent final : public platform::com::ComponentOf<suite::schema::ICvErrorInfo> {
 public:
  explicit RowComponent(int row) : row_(row) { noteRow("create", row_); }
  ~RowComponent() override { noteRow("release", row_); }
  kj::Promise<void> getErrorInfo(GetErrorInfoContext context) override {
    platform::com::setStatus(context.getResults().initStatus(), platform::com::E_FAIL, "no error");
    return kj::READY_NOW;
  }

 private:
  int row_;
};

}  // namespace suite::testing
