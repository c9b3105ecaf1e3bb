#pragma once
// The windows a program publishes to the other programs of its user (PresencePublisher), and
// how another program lists them and asks for one to be raised or closed.

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::com {

enum class PublishedState { Normal = 0, Minimized = 1, Maximized = 2 };

// One top-level window of a program as it publishes it.
struct PublishedWindow {
  std::string caption;
  PublishedState state = PublishedState::Normal;
  bool operator==(const PublishedWindow&) const = default;
};

// Publishes this program's top-level windows to the other programs of its user (and of the
// run directory's group): a socket run/programs/<pid>.sock in the run directory, served on
// the process's RPC thread, that answers the program's name, its windows, and requests to
// raise or close one of them. The program gives three callbacks, called on its UI thread
// (through the installed Delivery): `windows` lists its top-level windows, `raise` restores
// and raises the window of a caption, `close` closes it as its user would.
class PresencePublisher {
 public:
  struct Callbacks {
    std::function<std::vector<PublishedWindow>()> windows;
    std::function<void(const std::string& caption)> raise;
    std::function<void(const std::string& caption)> close;
  };
  // Throws ComError when the socket cannot be made.
  PresencePublisher(std::string programName, Callbacks callbacks);
  ~PresencePublisher();
  PresencePublisher(const PresencePublisher&) = delete;
  PresencePublisher& operator=(const PresencePublisher&) = delete;

  // Takes the windows from the callback again (on the UI thread, when they may have
  // changed); what other programs are answered until the next refresh.
  void refresh();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// A window of a running program that published it.
struct ProgramWindow {
  pid_t pid = 0;
  std::string programName;
  PublishedWindow window;
};

// A running program that publishes its windows.
struct RunningProgram {
  pid_t pid = 0;
  std::string programName;
  std::vector<PublishedWindow> windows;
};

// Finds and reaches the windows other programs publish. Only programs of this user (or of
// the run directory's group) are seen: a socket of another user is refused; a socket whose
// program ended is skipped and removed; one that answers garbage or not within two seconds
// is skipped.
class ProgramWindows {
 public:
  // The publishing programs with their windows, in the order they started.
  static std::vector<RunningProgram> Running();
  // The first window whose caption is `title`, ignoring letter case.
  static std::optional<ProgramWindow> FindByTitle(std::string_view title);
  // The first window whose caption starts with `prefix`, in exact case.
  static std::optional<ProgramWindow> FindByTitlePrefix(std::string_view prefix);
  // Whether another instance of the program `programName` runs. The first caller takes
  // the program's lock in run/programs/ and holds it for the life of the process: it gets
  // nothing. Any later caller, while that instance lives, gets the running instance (its
  // windows may be empty while it is still starting). Of two programs starting at once
  // exactly one gets nothing. Throws ComError(E_INVALIDARG) for a name that cannot be a
  // file name.
  static std::optional<RunningProgram> PreviousInstance(const std::string& programName);
  // Asks the window's program to restore and raise it; false when it could not be asked.
  static bool BringToFront(const ProgramWindow& window);
  // Asks the window's program to close it as its user would; false when it could not be asked.
  static bool PostClose(const ProgramWindow& window);
};

}  // namespace platform::com
