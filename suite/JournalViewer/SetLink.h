#pragma once
// What the viewer asks of the active set: the control-center server's set-change handshake
// (the control-center control on CommandDeckForm) and the live name lists (the table
// controls on DynamicDBNamesForm). The program links the real controls; a failure of any
// member is thrown.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Event.h"
#include "suite/JournalViewer/ViewerTypes.h"

namespace suite::journalviewer {

class SetLink {
 public:
  virtual ~SetLink() = default;
  virtual bool ActiveSetExists() = 0;
  virtual bool IsSetChanging() = 0;
  virtual std::int32_t StartNotify(const std::string& description) = 0;
  virtual void StopNotify(std::int32_t cookie) = 0;
  virtual void ReadyForConfigChange(std::int32_t cookie) = 0;
  struct Events {
    platform::ui::Event<> ConfigChangeStarted;
    platform::ui::Event<> ConfigChangeCompleted;
    platform::ui::Event<> SelectSetComplete;
  } on;
};

// The seven table controls of the active set, by name list.
class NameSource {
 public:
  virtual ~NameSource() = default;
  virtual std::int16_t count(NameCacheSet::Index list) = 0;
  virtual std::string name(NameCacheSet::Index list, std::int16_t index) = 0;
  // Whether the network description marks the board redundant.
  virtual bool redundant(std::int16_t board) = 0;
};

struct Links {
  std::function<std::unique_ptr<SetLink>()> setLink;
  std::function<std::unique_ptr<NameSource>()> names;
};

// The real controls: CommandDeckCtl and the table controls of the configuration server.
Links ControlLinks();

// A board name as the live displays show it: a redundant board's name without trailing
// blanks, "-R" and seven blanks, cut to 10 characters; any other name and two blanks.
std::string LiveBoardName(const std::string& name, bool redundant);

}  // namespace suite::journalviewer
