#pragma once
// The holder of the configuration images: it reads a set file from the boot disk,
// checks its list container, has every image restore its alternate copy in the fixed
// order (network description first, since it fixes the board's identity), swaps the
// new set in and tells the observers of the changed images. Images are numbered as the
// shows number them; a number whose image this build does not hold is skipped.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RouterControl/config/configData.h"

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

class BoardConfig {
 public:
  static constexpr int kBaseImages = 13;
  static constexpr int kImages = 23;

  enum RESULT { RESTORED = 0, NEEDS_REBOOT = 1, FAILED = 2, IN_PROGRESS = 3 };

  static BoardConfig& Instance();
  // Forgets the instance and the board identity (tests).
  static void Reset();

  // Reads `fileName` (a board path such as /ata0/CONFIG.DAT) and swaps it in. Not
  // immediate: refused with NEEDS_REBOOT when an image cannot change while running.
  int Restore(const std::string& fileName, bool immediate);
  int Verify(const std::string& fileName, int imageNumber);
  // Image number 0 lists the images and asks for one through `readLine`.
  void Show(int level, int imageNumber, const std::function<bool(std::string&)>& readLine);

  std::string GetCurrentConfigVersion() const;
  std::string GetConfigVersionFromFile(const std::string& fileName);
  // The version record of a set file into `record`; 0, or -1 (reported) when the file
  // cannot be read or holds none.
  int GetRawConfigVersionFromFile(const std::string& fileName, struct test_list_ele* record);
  const std::string& GetCurrentConfigFileName() const { return current_.name; }
  unsigned long GetCurrentConfigFileSize() const { return current_.bytes.size(); }

  ConfigData* Image(int number) const { return number >= 0 && number < kImages ? images_[number] : nullptr; }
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
  PathDataImage* GetPathDataImage() const { return pathData_.get(); }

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
  void SwapConfigurationSet();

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
  std::unique_ptr<PathDataImage> pathData_;
  std::array<ConfigData*, kImages> images_{};
  SetFile current_, alternate_;
  bool restoreInProgress_ = false;
};

// Shell functions.
int configRestore(const char* fileName, int immediate);
int configVerify(const char* fileName, int imageNumber);
int configShow(int level, int imageNumber);
int crcShow(const char* fileName);

}  // namespace rc
