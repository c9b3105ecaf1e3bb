#pragma once
// What CardWatch's windows use of their outside controls, by the members they call: the
// board status control, the network description, the registry control's known images,
// the active set's configuration CRCs and the control-center control. The program's are
// the suite's client classes over the suite's servers; a member that fails raises
// clientkit::AutomationError (or another exception) with the control's text. Used on the
// user-interface thread.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Event.h"
#include "suite/clients/controls/cardwatch/BoardInfoFields.h"

namespace suite::cardwatch {

using controls::CrcInfo;
using controls::GeneralInfo;
using controls::HelloInfo;
using controls::MemoryInfo;

class BoardStatus {
 public:
  virtual ~BoardStatus() = default;
  virtual std::int16_t BoardCount() = 0;                                        // 1
  virtual std::int32_t StartNotify(std::int16_t board, std::int16_t mask) = 0;  // 2
  virtual void StopNotify(std::int16_t board, std::int32_t cookie) = 0;         // 3
  virtual GeneralInfo GetGeneralInfo(std::int16_t board) = 0;                   // 4
  virtual MemoryInfo GetMemInfo(std::int16_t board) = 0;                        // 5
  virtual CrcInfo GetCRCInfo(std::int16_t board) = 0;                           // 6
  virtual HelloInfo GetHelloStatus(std::int16_t board) = 0;                     // 7
  virtual void RequestAllBoardInfo() = 0;                                       // 8

  struct Events {
    platform::ui::Event<std::int16_t, const MemoryInfo&> Memory;    // 1
    platform::ui::Event<std::int16_t, const CrcInfo&> Crc;          // 2
    platform::ui::Event<std::int16_t, const HelloInfo&> Hello;      // 3
    platform::ui::Event<std::int16_t, const GeneralInfo&> General;  // 4
  } on;
};

// The network description, the known images and the active set's configuration CRCs.
class SetTables {
 public:
  struct Image {
    std::string name;
    std::int16_t crc = 0;
  };
  virtual ~SetTables() = default;
  virtual std::string BoardName(std::int16_t board) = 0;   // network description 3
  virtual std::string BoardType(std::int16_t board) = 0;   // network description 5
  virtual bool IsRedundant(std::int16_t board) = 0;        // network description 6
  virtual std::int16_t NumImages() = 0;                    // registry 6
  virtual Image GetImage(std::int16_t index) = 0;          // registry 8
  virtual std::int16_t ExpectedCRC(std::int16_t board) = 0;  // active-set information 7
};

// The control-center control.
class ControlCenter {
 public:
  virtual ~ControlCenter() = default;
  virtual bool ActiveSetExists() = 0;
  virtual bool IsSetChanging() = 0;
  virtual std::int32_t StartNotify(const std::string& description) = 0;
  virtual void StopNotify(std::int32_t cookie) = 0;

  struct Events {
    platform::ui::Event<> ConfigChangeStarted;
  } on;
};

class CardWatchControls {
 public:
  virtual ~CardWatchControls() = default;
  virtual std::unique_ptr<BoardStatus> MakeBoardStatus() = 0;
  virtual std::unique_ptr<SetTables> MakeSetTables() = 0;
  virtual std::unique_ptr<ControlCenter> MakeControlCenter() = 0;
};

}  // namespace suite::cardwatch
