// A control-center server for the control's tests, registered in place of the real one:
// it offers ICommandDeck and ICvErrorInfo but no ICommandDeck2, and fails a selection as
// the set name asks:
//   LONGTEXT  refused with a text of 600 characters
//   NOTEXT    refused without a text
//   NOREASON  accepted; the completion reports failure and keeps no reason
//   other     accepted; the completion reports success
#include <optional>
#include <string>

#include "platform/com/server/Server.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/schema/commanddeck.capnp.h"

namespace {

using namespace platform::com;
using suite::schema::ICommandDeck;
using suite::schema::ICommandDeckNotify;

std::string longText() {
  std::string text;
  for (int i = 0; text.size() < 600; ++i) text += "text " + std::to_string(i) + " ";
  return text.substr(0, 600);
}

class TestDeck final : public ComponentOf<ICommandDeck> {
 public:
  static bool answers(std::uint64_t iid) {
    return ComponentOf<ICommandDeck>::answers(iid) || iid == capnp::typeId<suite::schema::ICvErrorInfo>();
  }
  bool answersInterface(std::uint64_t iid) const override { return answers(iid); }

  kj::Promise<void> getErrorInfo(GetErrorInfoContext context) override {
    auto r = context.getResults();
    if (kept_) {
      r.setText(*kept_);
      r.setLength(static_cast<std::uint16_t>(kept_->size() + 1));
      kept_.reset();
      setStatus(r.initStatus(), S_OK);
    } else {
      setStatus(r.initStatus(), E_FAIL, "no text");
    }
    return kj::READY_NOW;
  }
  kj::Promise<void> activeSetExists(ActiveSetExistsContext context) override {
    auto r = context.getResults();
    r.setExists(1);
    setStatus(r.initStatus(), S_OK);
    return kj::READY_NOW;
  }
  kj::Promise<void> selectSet(SelectSetContext context) override {
    auto p = context.getParams();
    std::string name = p.getSetName();
    auto status = context.getResults().initStatus();
    if (name == "LONGTEXT") {
      setStatus(status, E_FAIL, longText());
    } else if (name == "NOTEXT") {
      status.setCode(E_FAIL);
    } else {
      auto sink = p.getNotifyIface().castAs<ICommandDeckNotify>();
      auto request = sink.selectSetCompleteRequest();
      request.setSuccess(name == "NOREASON" ? 0 : 1);
      request.send().ignoreResult().detach([](kj::Exception&&) {});
      setStatus(status, S_OK);
    }
    return kj::READY_NOW;
  }

 private:
  std::optional<std::string> kept_;
};

}  // namespace

int main(int argc, char** argv) {
  ServerDescription description{"Corvane Control Center Test Server",
                                {factoryEntry<TestDeck>({suite::ids::kControlCenterServer.capitals(),
                                                         "Corvane Control Center Component",
                                                         "Corvane.Control.Center.Server.1",
                                                         "Corvane.Control.Center.Server",
                                                         {},
                                                         false},
                                                        [] { return kj::heap<TestDeck>(); })},
                                standardCommandLine,
                                suite::ids::kControlCenterConsole.capitals()};
  return ServerMain(argc, argv, description);
}
