// The web and cell panels driven by a stream of their calls, of any bytes, on board 1 of the
// two-router set with its routing engine: web logins (a panel name CP00..CP09 or any bytes, its
// password or any bytes, from one of a few client addresses or any bytes as the address), logoffs,
// what a logged-in client sets (display outputs, takes, the take count, any numbers), refreshes
// and switches of its takes, the cell panel's status query and take. Switched actors run into the
// matrix and their lists come home after each call.
// The panels must answer as their clients rely on: a refused call changes no slot; a client's
// slot holds its own address and panel, with at most 8 displays and takes; no panel is held by
// two addresses; a logoff frees the slot; an index outside the web configuration is refused.
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "RouterControl/config/webConfig.h"
#include "RouterControl/protocols/panels/cellCp.h"
#include "RouterControl/protocols/panels/webCp.h"
#include "RouterControl/routing/actors/deferredTake.h"
#include "fuzz/byteReader.h"
#include "fuzz/fuzzCheck.h"
#include "fuzz/routingEngine.h"

namespace {

using rc::WebCp;

fuzz::Engine& Engine() {
  static fuzz::Engine& engine = []() -> fuzz::Engine& {
    fuzz::Engine& e = fuzz::Engine::Started();
    rc::DeferredTake::SetScheduler(&fuzz::Engine::File);
    rc::cellTakeTicks = 0;  // the cell take's wait for its notification ends at once
    return e;
  }();
  return engine;
}

std::string Address(fuzz::ByteReader& in) {
  const std::uint8_t pick = in.Next();
  if (pick % 8 == 7)
    return in.Text(24);
  return "198.51.100." + std::to_string(pick % 8);
}

bool SameSlot(const std::optional<WebCp::Slot>& a, const std::optional<WebCp::Slot>& b) {
  if (a.has_value() != b.has_value())
    return false;
  if (!a)
    return true;
  if (std::strcmp(a->name, b->name) != 0 || std::strcmp(a->ipAddress, b->ipAddress) != 0 || a->cpid != b->cpid ||
      a->displayCount != b->displayCount || a->takeCount != b->takeCount)
    return false;
  for (int k = 0; k < WebCp::kDisplays; ++k) {
    if (a->displays[k].output != b->displays[k].output)
      return false;
  }
  for (int k = 0; k < WebCp::kTakes; ++k) {
    const auto &x = a->takes[k], &y = b->takes[k];
    if (x.input != y.input || x.output != y.output || x.level != y.level)
      return false;
  }
  return true;
}

// Every address the stream used, and the slots' invariants.
void CheckSlots(WebCp& web, const std::map<std::string, bool>& addresses) {
  std::map<std::uint16_t, std::string> holders;
  for (const auto& [address, unused] : addresses) {
    const auto slot = web.GetThisCp(address.c_str());
    if (!slot)
      continue;
    fuzz::Require(slot->cpid >= 100 && slot->cpid < 108, "a slot holds one of the eight web panels");
    fuzz::Require(std::memchr(slot->name, '\0', sizeof slot->name) != nullptr &&
                      std::memchr(slot->ipAddress, '\0', sizeof slot->ipAddress) != nullptr,
                  "a slot's texts end within their fields");
    fuzz::Require(std::strncmp(slot->ipAddress, address.c_str(), 16) == 0, "a slot holds its client's address");
    fuzz::Require(slot->displayCount >= 0 && slot->displayCount <= WebCp::kDisplays &&
                      slot->takeCount >= 0 && slot->takeCount <= WebCp::kTakes,
                  "a slot has at most 8 displays and 8 takes");
    const auto [it, fresh] = holders.emplace(slot->cpid, slot->ipAddress);
    fuzz::Require(fresh || it->second == slot->ipAddress, "no panel is held by two addresses");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Engine& engine = Engine();
  WebCp::Reset();
  rc::WebConfig::Reset();
  WebCp& web = WebCp::Instance();
  rc::WebConfig& config = rc::WebConfig::Instance();
  fuzz::ByteReader in{data, size};
  std::map<std::string, bool> addresses;
  while (in.More()) {
    const std::uint8_t op = in.Next() % 9;
    const std::string address = Address(in);
    addresses[address] = true;
    const auto before = web.GetThisCp(address.c_str());
    int result = 0;
    bool refusable = true;
    switch (op) {
      case 0: {  // a login
        const std::uint8_t which = in.Next();
        const std::string name = which % 4 == 3 ? in.Text(12) : "CP0" + std::to_string(which % 10);
        std::string password = in.Text(12);
        if (which % 10 < 8 && (which & 0x80) != 0)
          password = config.GetPanel(which % 10).password;
        result = web.Login(name.c_str(), password.c_str(), address.c_str());
        fuzz::Require(result == 0 || web.LastLoginError() != nullptr, "a refused login says why");
        if (result == 0 && before)
          fuzz::Require(SameSlot(before, web.GetThisCp(address.c_str())), "a second login keeps the slot");
        break;
      }
      case 1:
        web.Logoff(address.c_str());
        fuzz::Require(!web.GetThisCp(address.c_str()), "a logoff frees the slot");
        refusable = false;
        break;
      case 2: {
        const int display = in.Number(), output = in.Number();
        result = web.SetDisplayOutput(address.c_str(), display, output);
        if (result == 0)
          fuzz::Require(display >= 0 && display < WebCp::kDisplays && output >= 0 && output < config.OutputCount(),
                        "a display output is set only within the slot and the web configuration");
        break;
      }
      case 3: {
        const int take = in.Number(), input = in.Number(), output = in.Number();
        result = web.SetTake(address.c_str(), take, input, output);
        if (result == 0)
          fuzz::Require(take >= 0 && take < WebCp::kTakes && input >= 0 && input < config.InputCount() &&
                            output >= 0 && output < config.OutputCount(),
                        "a take is set only within the slot and the web configuration");
        break;
      }
      case 4:
        result = web.SetTakeCount(address.c_str(), in.Number());
        break;
      case 5:
        web.ChangeOutput(address.c_str());
        refusable = false;
        break;
      case 6:
        web.Switch(address.c_str());
        refusable = false;
        break;
      case 7: {
        const int output = in.Number();
        const int input = rc::CellCp::Instance().Status(static_cast<std::uint16_t>(output));
        fuzz::Require((input >= 0) == (static_cast<std::uint16_t>(output) < config.OutputCount()),
                      "the cell status answers exactly the outputs of the web configuration");
        refusable = false;
        break;
      }
      default: {
        const int input = in.Number(), output = in.Number();
        const int taken = rc::CellCp::Instance().Take(static_cast<std::uint16_t>(input), static_cast<std::uint16_t>(output));
        if (taken == 0)
          fuzz::Require(static_cast<std::uint16_t>(input) < config.InputCount() &&
                            static_cast<std::uint16_t>(output) < config.OutputCount(),
                        "a cell take is scheduled only within the web configuration");
        refusable = false;
        break;
      }
    }
    if (refusable && result != 0)
      fuzz::Require(SameSlot(before, web.GetThisCp(address.c_str())), "a refused call changes no slot");
    engine.Run();
    engine.Drain();
    CheckSlots(web, addresses);
  }
  for (const auto& [address, unused] : addresses) web.Logoff(address.c_str());
  engine.Run();
  engine.Drain();
  return 0;
}
