#pragma once
// The holder of the configuration images: it reads a set file from the boot disk,
// checks its list container, has every image restore its alternate copy in the fixed
// order (network description first, since it fixes the board's identity), swaps the
// new set in (at once, or at a delayed restore point that a registered function
// chooses) and tells the observers of the changed images. Images are numbered as the
// shows number them: 0 to 12 the base images, 13 to 22 the images derived from them; a
// number whose image this build does not hold is skipped. After them, restored, swapped
// and told in the same way but outside the shows' numbering, come the machine control,
// machine type and audio mode images (read from the set file alone) and the images
// derived from the panel table: the output level sets (after the output sets whose
// names lists they read), the override sets and the sequence sets.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RouterControl/config/images/engine/configData.h"
#include "RouterControl/core/util/observer.h"

namespace rc {

class NetworkDescriptionImage;
class SwitcherDescriptionImage;
class SwitcherInputImage;
class SwitcherOutputImage;
class PasswordImage;
class IpImage;
class VideoReferenceImage;
class TimeStandardImage;
class VersionImage;
class TallyRelayImage;
class TallyDependImage;
class PathDataImage;
class RouterControlImage;
struct test_list_ele;
class SerialProtocolImage;
class SwitcherCpSpecImage;
class SerialPortImage;
class CpLevelSetImage;
class PanelSetImage;
class MachineControlImage;
class MachineTypeImage;
class AudioModeImage;
class CpOutputLevelSetImage;
class CpOverrideSetImage;
class CpSequenceSetImage;

class BoardConfig : public Observer {
 public:
  static constexpr int kBaseImages = 13;
  static constexpr int kImages = 23;
  static constexpr int kAllImages = 29;
  // The first of the further images derived from the panel table.
  static constexpr int kFurtherDerivedImages = 26;
  // Place of the control-panel spec image: when it changes, the derived images'
  // observers are not told of that swap.
  static constexpr int kCpSpecImage = 6;
  static constexpr int kRouterControlImage = 13;
  // Video frames a delayed restore asks the storyboard to be free of deferred work.
  static constexpr unsigned frameHoldOff = 5;

  enum RESULT { RESTORED = 0, NEEDS_REBOOT = 1, FAILED = 2, IN_PROGRESS = 3 };

  // Asks for `observer`'s Update once, at a restore point at least `frames` video frames
  // clear of deferred work; 0 when the request is taken.
  using DelayedRestoreFunction = int (*)(Observer* observer, unsigned frames);
  // Told the outcome of a delayed restore.
  using ConfigNotifyFunction = void (*)(bool success);

  static BoardConfig& Instance();
  // Forgets the instance and the board identity (tests).
  static void Reset();

  // Reads `fileName` (a board path such as /ata0/CONFIG.DAT) and swaps it in. Not
  // immediate: refused with NEEDS_REBOOT when an image cannot change while running;
  // otherwise the swap waits for the registered restore point, and `notify` is told of
  // it. A restore point that cannot be registered fails the restore (FAILED) at once.
  int Restore(const std::string& fileName, bool immediate, ConfigNotifyFunction notify = nullptr);
  // The restore of a board's start: `fileName` swapped in at once. A missing file, or one
  // refused, leaves the built-in defaults and says so in one console line naming why.
  int RestoreAtStart(const std::string& fileName);
  // The delayed swap, at the restore point.
  void Update(void* subject) override;
  void RegisterDelayedRestoreFunction(DelayedRestoreFunction function) { delayedRestoreFunction_ = function; }
  // Images derived from the panel table: a changed panel table drops their notices.
  static bool FollowsPanelTable(int number) {
    return (number >= kBaseImages && number < kImages) || number >= kFurtherDerivedImages;
  }
  // Puts an image whose class is built elsewhere at its place in the order (not owned).
  void InstallImage(int number, ConfigData* image);
  int Verify(const std::string& fileName, int imageNumber);
  // Image number 0 lists the images and reads the number of the one to show through `readLine`
  // (the shell's input, whatever it is); no number read shows nothing and returns -1, saying
  // why (a Ctrl-D on a terminal, `answersFromTerminal`, or the end of the input). A board that
  // found no set at its start (or had its set refused) and was given none since says why and how
  // to give it one, then shows the built-in defaults it runs on; a show before the set has loaded
  // says so first; an image number that is no image at level 0 is refused with -1; otherwise 0.
  int Show(int level, int imageNumber, const std::function<bool(std::string&)>& readLine, bool answersFromTerminal);
  // Empty while a set is in use or may still come; otherwise why the board has none (what its
  // start found) and how to give it one, in one line for the shell's show commands.
  std::string NoSetReason() const;

  std::string GetCurrentConfigVersion() const;
  std::string GetConfigVersionFromFile(const std::string& fileName);
  // The version record of a set file into `record`; 0, or -1 (reported) when the file
  // cannot be read or holds none.
  int GetRawConfigVersionFromFile(const std::string& fileName, struct test_list_ele* record);
  const std::string& GetCurrentConfigFileName() const { return current_.name; }
  unsigned long GetCurrentConfigFileSize() const { return current_.bytes.size(); }
  const std::uint8_t* GetCurrentDataPointer() const { return current_.bytes.empty() ? nullptr : current_.bytes.data(); }

  ConfigData* Image(int number) const { return number >= 0 && number < kAllImages ? images_[number] : nullptr; }
  NetworkDescriptionImage* GetNetworkDescriptionImage() const { return network_.get(); }
  SwitcherDescriptionImage* GetSwitcherDescriptionImage() const { return description_.get(); }
  SwitcherInputImage* GetSwitcherInputImage() const { return inputs_.get(); }
  SwitcherOutputImage* GetSwitcherOutputImage() const { return outputs_.get(); }
  PasswordImage* GetPasswordImage() const { return passwords_.get(); }
  IpImage* GetIpImage() const { return ip_.get(); }
  VideoReferenceImage* GetVideoReferenceImage() const { return videoReference_.get(); }
  TimeStandardImage* GetTimeStandardImage() const { return timeStandard_.get(); }
  TallyRelayImage* GetTallyRelayImage() const { return tallyRelay_.get(); }
  TallyDependImage* GetTallyDependImage() const { return tallyDepend_.get(); }
  RouterControlImage* GetRouterControlImage() const { return routerControl_.get(); }
  PathDataImage* GetPathDataImage() const { return pathData_.get(); }
  SerialProtocolImage* GetSerialProtocolImage() const { return serialProtocol_.get(); }
  SwitcherCpSpecImage* GetSwitcherCpSpecImage() const { return cpSpec_.get(); }
  SerialPortImage* GetSerialPortImage() const { return serialPort_.get(); }
  CpLevelSetImage* GetCpLevelSetImage() const { return cpLevelSet_.get(); }
  // The panel set images, in their restore order: serial input, serial output, _8
  // input, _8 output, Cp7100 input, Cp7100 output.
  PanelSetImage* GetPanelSetImage(int n) const { return n >= 0 && n < 6 ? panelSets_[n].get() : nullptr; }
  MachineControlImage* GetMachineControlImage() const { return machineControl_.get(); }
  MachineTypeImage* GetMachineTypeImage() const { return machineType_.get(); }
  AudioModeImage* GetAudioModeImage() const { return audioMode_.get(); }
  CpOutputLevelSetImage* GetCpOutputLevelSetImage() const { return cpOutputLevelSet_.get(); }
  CpOverrideSetImage* GetCpOverrideSetImage() const { return cpOverrideSet_.get(); }
  CpSequenceSetImage* GetCpSequenceSetImage() const { return cpSequenceSet_.get(); }

  ~BoardConfig();

 private:
  struct SetFile {
    std::string name;
    std::vector<std::uint8_t> bytes;
  };

  BoardConfig();
  // The file's bytes with list lengths in host order; false (reported) when it cannot
  // be read or its list container is not sound.
  bool Load(const std::string& fileName, SetFile& into);
  // Reads `fileName` as the alternate set. The images' alternate copies point into the
  // alternate set's bytes, so they are all dropped first: an image the restore does not
  // reach (it fails or is refused earlier) keeps no copy into bytes that are gone.
  bool LoadAlternate(const std::string& fileName);
  void SwapConfigurationSet();
  void NotifyObservers();
  void ChangeObservers();
  // Ends a restore that does not swap: the staged identity goes, the mark is cleared.
  int EndRestore(int result);

  static BoardConfig* thisInstance;

  std::unique_ptr<NetworkDescriptionImage> network_;
  std::unique_ptr<SwitcherDescriptionImage> description_;
  std::unique_ptr<SwitcherInputImage> inputs_;
  std::unique_ptr<SwitcherOutputImage> outputs_;
  std::unique_ptr<PasswordImage> passwords_;
  std::unique_ptr<IpImage> ip_;
  std::unique_ptr<VideoReferenceImage> videoReference_;
  std::unique_ptr<TimeStandardImage> timeStandard_;
  std::unique_ptr<VersionImage> version_;
  std::unique_ptr<TallyRelayImage> tallyRelay_;
  std::unique_ptr<TallyDependImage> tallyDepend_;
  std::unique_ptr<RouterControlImage> routerControl_;
  std::unique_ptr<PathDataImage> pathData_;
  std::unique_ptr<SerialProtocolImage> serialProtocol_;
  std::unique_ptr<SwitcherCpSpecImage> cpSpec_;
  std::unique_ptr<SerialPortImage> serialPort_;
  std::unique_ptr<CpLevelSetImage> cpLevelSet_;
  std::array<std::unique_ptr<PanelSetImage>, 6> panelSets_;
  std::unique_ptr<MachineControlImage> machineControl_;
  std::unique_ptr<MachineTypeImage> machineType_;
  std::unique_ptr<AudioModeImage> audioMode_;
  std::unique_ptr<CpOutputLevelSetImage> cpOutputLevelSet_;
  std::unique_ptr<CpOverrideSetImage> cpOverrideSet_;
  std::unique_ptr<CpSequenceSetImage> cpSequenceSet_;
  std::array<ConfigData*, kAllImages> images_{};
  SetFile current_, alternate_;
  // Taken by one restore or verify at a time: the shell, the command task and the
  // storyboard can all start one.
  std::atomic<bool> restoreInProgress_{false};
  DelayedRestoreFunction delayedRestoreFunction_ = nullptr;
  ConfigNotifyFunction configNotifyFunction_ = nullptr;
  // Why the last restore refused its file (raw text of the file may be in it); empty when
  // it did not, or failed for another reason. Read and written by the restoring task.
  std::string refusal_;
  // What the start found in place of a usable set (empty when it loaded one or none was looked
  // for yet), and the set's name.
  std::string startFault_, startSet_;
};

// Shell functions.
int configRestore(const char* fileName, int immediate);
int configVerify(const char* fileName, int imageNumber);
int configShow(int level, int imageNumber);
const char* getCurrentConfigVersion();
const char* getCurrentConfigFileName();
unsigned long getCurrentConfigFileSize();
const char* getConfigVersionFromFile(const char* fileName);
int crcShow(const char* fileName);

}  // namespace rc
