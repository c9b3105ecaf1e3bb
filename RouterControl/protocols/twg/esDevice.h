#pragma once
// A plain GenericDevice over a fixed table of 96 levels by 4096 outputs of {input, status
// bits}: bit 0 confirmed, bit 1 protected, bit 2 locked. The counts it is given are cut to
// the table; every index is checked against the counts. Its indexed name setters are left to
// a subclass. The bridge's own picture is TWGRouter; this one serves other ES devices.

#include <cstdint>
#include <vector>

#include "RouterControl/protocols/twg/genericDevice.h"

namespace rc {

class ESDevice : public GenericDevice {
 public:
  static constexpr int kLevels = 96;
  static constexpr int kOutputs = 4096;
  static constexpr std::uint8_t kConfirmed = 0x01, kProtected = 0x02, kLocked = 0x04;

  ESDevice();
  virtual ~ESDevice() = default;

  bool GetConfirmStatus(int destination, int level) override;
  int GetLockStatus(int destination, int level) override;
  int GetProtectStatus(int destination, int level) override;
  int GetInput(int destination, int level) override;
  void SetMyName(const char* name, int length) override;
  void SetLevelName(const char* name, int length) override;
  void SetOutputName(const char* name, int length) override;
  void SetInputName(const char* name, int length) override;
  using GenericDevice::SetInputName;
  using GenericDevice::SetLevelName;
  using GenericDevice::SetOutputName;
  int Connect(int destination, int source, int level) override;
  int MatrixSize(int levels, int sources, int destinations) override;
  int Status(int level, int destination, int source, int confirmed) override;
  int ProtectDest(int destination, int level) override;
  int Unprotect(int destination, int level) override;
  int Chop(int, int, int, int) override { return 1; }
  int LockStatus(int destination, int source, int level, int status) override;
  void SystemStatus(int active, int reset) override;

  int Levels() const { return levels; }
  int Outputs() const { return outputs; }
  int Inputs() const { return inputs; }
  int Active() const { return active; }
  int Reset() const { return reset; }

 private:
  struct Entry {
    std::int16_t input = -1;
    std::uint8_t bits = 0;
  };
  Entry* At(int destination, int level);
  static void Padded(char* field, const char* name, int length);

  std::vector<Entry> table;
  int active = 0;
  int reset = 0;
};

}  // namespace rc
