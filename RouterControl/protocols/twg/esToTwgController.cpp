#include "RouterControl/protocols/twg/esToTwgController.h"

#include <algorithm>
#include <cstring>

#include "RouterControl/host/shell/shell.h"
#include "RouterControl/protocols/es/esRtrTranslator.h"
#include "RouterControl/protocols/twg/twgRouter.h"

namespace rc {

std::int32_t esToTWGDebug = 0, esDeviceDebug = 0;

namespace {

constexpr std::size_t kRequestBytes = 1024;

}  // namespace

EsToTWGController::EsToTWGController(TWGRouter* owner, int panel)
    : request(BoundaryInt::kHeaderBytes + kRequestBytes), router(owner) {
  translator = std::make_unique<EsRtrTranslator>(this, 1, static_cast<std::uint16_t>(panel),
                                                 EsRtrTranslator::ES_CONTROL_PANEL, ControlProtocol::kTwg);
  translator->SetEscpId(1);
  parser = std::make_unique<ESParser>(router);
  GetMatrixSize();
}

EsToTWGController::~EsToTWGController() = default;

template <class Build>
void EsToTWGController::Send(Build build) {
  std::fill(request.begin(), request.end(), 0);
  auto* m = reinterpret_cast<BoundaryInt::BoundaryMessage*>(request.data());
  m->type = BoundaryInt::kEscp;
  m->port = 1;
  m->index = 1;
  m->acknowledge = 0;
  m->length = static_cast<std::uint16_t>(build(m->body));
  ESParser::RemovePacket(m);
  translator->ParseMessage(m);
}

int EsToTWGController::SendMessage(BoundaryInt::BoundaryMessage* message) {
  responseLength = 0;
  std::lock_guard lock(router->Mutex());
  parser->ParseMessage(message);
  return 0;
}

void EsToTWGController::SetCurrent(int destination, int level) {
  std::lock_guard lock(router->Mutex());
  router->Model().currentDestination = destination;
  router->Model().currentLevel = level;
}

int EsToTWGController::GetMatrixSize() {
  if (esToTWGDebug != 0)
    rtos::shellPrintf("\nEsToTWGController::GetMatrixSize");
  Send([](std::uint8_t* out) { return ESControl::esGetMatrixSize(out); });
  return 0;
}

int EsToTWGController::GetMyName() {
  Send([](std::uint8_t* out) { return ESControl::esGetMyName(out); });
  return 0;
}

int EsToTWGController::GetLevelName(int level) {
  Send([level](std::uint8_t* out) { return ESControl::esGetLevelName(out, {0, level, 0, 0}); });
  return 0;
}

int EsToTWGController::GetNames() {
  int levels, destinations, sources;
  {
    std::lock_guard lock(router->Mutex());
    levels = router->Model().levels;
    destinations = router->Model().destinations;
    sources = router->Model().sources;
  }
  for (int level = 0; level < levels; ++level) {
    GetLevelName(level);
    std::lock_guard lock(router->Mutex());
    for (auto& d : router->Model().destinationTable) d.levelMask |= 1u << level;
    for (auto& s : router->Model().sourceTable) s.levelMask |= 1u << level;
  }
  for (int d = 0; d < destinations; ++d)
    Send([d](std::uint8_t* out) { return ESControl::esGetDestMnemonics(out, {0, -1, 0, d}); });
  for (int s = 0; s < sources; ++s)
    Send([s](std::uint8_t* out) { return ESControl::esGetSourceMnemonics(out, {0, -1, s, 0}); });
  return 0;
}

int EsToTWGController::DoTake(int source, int destination, int level) {
  if (esToTWGDebug != 0)
    rtos::shellPrintf("\nEsToTWGController::DoTake s %d d %d l %d", source, destination, level);
  Send([=](std::uint8_t* out) { return ESControl::esSwitch1(out, {0, level, source, destination}); });
  return 0;
}

int EsToTWGController::GetStatus(int destination, int level) {
  SetCurrent(destination, level);
  Send([=](std::uint8_t* out) { return ESControl::esGetStatus(out, {0, level, 0, destination}); });
  SetCurrent(destination, level);
  Send([=](std::uint8_t* out) { return ESControl::esGetLockByStatus(out, {0, level, 0, destination}); });
  return 0;
}

int EsToTWGController::ProtectDest(int destination, int level) {
  SetCurrent(destination, level);
  Send([=](std::uint8_t* out) { return ESControl::esProtectXpt(out, {0, level, 0, destination}); });
  return 0;
}

int EsToTWGController::Unprotect(int destination, int level) {
  SetCurrent(destination, level);
  Send([=](std::uint8_t* out) { return ESControl::esUnprotectXpt(out, {0, level, 0, destination}); });
  return 0;
}

int EsToTWGController::Chop(int destination, int source1, int source2, int level) {
  SetCurrent(destination, level);
  Send([=](std::uint8_t* out) { return ESControl::esChop(out, {0, level, source1, destination}, source2); });
  return 0;
}

}  // namespace rc
