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
#include "suite/programs/JournalViewer/ViewerTypes.h"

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

class Viewer;

// One status control on its hidden notify window: Start begins its notifications (the
// cookie), Stop ends them; its events go to the viewer's live-display handlers, on the
// user-interface thread, one at a time. A failure of either member is thrown.
class StatusFeed {
 public:
  virtual ~StatusFeed() = default;
  virtual std::int32_t Start() = 0;
  virtual void Stop(std::int32_t cookie) = 0;
};

struct Links {
  std::function<std::unique_ptr<SetLink>()> setLink;
  std::function<std::unique_ptr<NameSource>()> names;
  // The status control of a feed; throws (or gives null) when it cannot be created.
  std::function<std::unique_ptr<StatusFeed>(Feed, Viewer&)> feed;
};

// The real controls: CommandDeckCtl, the table controls of the configuration server and
// the four status controls.
Links ControlLinks();
// The status control of one feed, its events going to the viewer.
std::unique_ptr<StatusFeed> ControlFeed(Feed feed, Viewer& viewer);

// A board name as the live displays show it: a redundant board's name without trailing
// blanks, "-R" and seven blanks, cut to 10 characters; any other name and two blanks.
std::string LiveBoardName(const std::string& name, bool redundant);

}  // namespace suite::journalviewer
