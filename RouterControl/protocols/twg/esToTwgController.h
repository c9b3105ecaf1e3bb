#pragma once
// The ES-to-TWG bridge: each TWG connection is a private ES control panel of the board. Its
// controller hands ES requests (built by ESControl) to an ES translator of the connection's
// logical panel and reads the translator's framed replies (ESParser) into the connection's
// router picture through GenericDevice.
//
// Requests are sent in the connection's task and their replies arrive within the call;
// replies the translator sends later come from other tasks and reach the picture under its
// own mutex.

#include <cstdint>
#include <memory>
#include <vector>

#include "RouterControl/drivers/boundaryInt.h"
#include "RouterControl/protocols/twg/esControl.h"
#include "RouterControl/protocols/twg/esParser.h"
#include "RouterControl/protocols/twg/genericDevice.h"

namespace rc {

class EsRtrTranslator;
class TWGRouter;

// Shell switches: esToTWGDebug one line per controller operation; esDeviceDebug the device's
// changes.
extern std::int32_t esToTWGDebug, esDeviceDebug;

class EsToTWGController : public BoundaryInt, public GenericController {
 public:
  EsToTWGController(TWGRouter* router, int panel);
  ~EsToTWGController() override;
  EsToTWGController(const EsToTWGController&) = delete;
  EsToTWGController& operator=(const EsToTWGController&) = delete;

  // The translator's replies.
  int SendMessage(BoundaryInt::BoundaryMessage* message) override;
  // They go into the connection's picture at once, as they were made (the picture's current
  // destination names what they answer); the TWG replies built from it wait instead.
  bool RepliesReachRequester() const override { return false; }

  int GetNames() override;
  int DoTake(int source, int destination, int level) override;
  int GetMatrixSize() override;
  int GetMyName() override;
  int GetLevelName(int level) override;
  int GetLevelNames() override { return 0; }
  int GetOutputNames() override { return 0; }
  int GetInputNames() override { return 0; }
  int GetStatus(int destination, int level) override;
  int ProtectDest(int destination, int level) override;
  int Unprotect(int destination, int level) override;
  int Chop(int destination, int source1, int source2, int level) override;
  int GetResponse(char*) override { return responseLength; }

  const ESParser& Parser() const { return *parser; }

 private:
  // Sends the packet the builder wrote into the request message.
  template <class Build>
  void Send(Build build);
  void SetCurrent(int destination, int level);

  std::vector<std::uint8_t> request;
  int responseLength = 0;
  TWGRouter* router;
  std::unique_ptr<ESParser> parser;
  std::unique_ptr<EsRtrTranslator> translator;
};

}  // namespace rc
