#pragma once
// What LineLoader's windows use of their outside controls, by the members they call: the
// network description, the ports' protocols, the board status, the active-set information,
// the party-line download control and the control-center control. The program's are the
// suite's client classes over the suite's servers; a member that fails raises an exception
// with the control's text. Used on the user-interface thread.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Event.h"

namespace suite::lineloader {

class BoardControls {
 public:
  virtual ~BoardControls() = default;
  virtual std::int16_t NumBoards() = 0;                                   // network description 1
  virtual std::string BoardName(std::int16_t board) = 0;                  // network description 3
  virtual std::string BoardType(std::int16_t board) = 0;                  // network description 5
  virtual std::int16_t Protocol(std::int16_t board, std::int16_t port) = 0;  // port protocol 2
  // Board status 7: the state word, a second value and the tick count.
  virtual void HelloStatus(std::int16_t board, std::int16_t& state, std::int16_t& second, std::int32_t& ticks) = 0;
  virtual std::int32_t BoardAddress(std::int16_t board) = 0;  // active-set information 10
  // Party-line download 1: the name's length, the name, the board's value.
  virtual void Download(std::int16_t nameLength, const std::string& name, std::int32_t board) = 0;
};

class SetChangeLink {
 public:
  virtual ~SetChangeLink() = default;
  virtual bool ActiveSetExists() = 0;
  virtual std::int32_t StartNotify(const std::string& description) = 0;
  virtual void StopNotify(std::int32_t cookie) = 0;

  struct Events {
    platform::ui::Event<> ConfigChangeStarted;
  } on;
};

class LineLoadControls {
 public:
  virtual ~LineLoadControls() = default;
  virtual std::unique_ptr<BoardControls> MakeBoardControls() = 0;
  virtual std::unique_ptr<SetChangeLink> MakeSetChangeLink() = 0;
  // The registry value of the installation root ("SOFTWARE\Tarnwood\Corvane\Path", "Root");
  // empty when it cannot be read.
  virtual std::string InstallationRootValue() = 0;
};

}  // namespace suite::lineloader
