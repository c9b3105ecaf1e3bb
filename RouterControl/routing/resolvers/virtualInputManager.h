#pragma once
// Virtual inputs: an output (the slave) follows another output (its master) and is switched to
// whatever its master carries. Per level of this board and per output, the master it follows
// and the slaves it has (the virtual resolver keeps them).

#include <array>
#include <cstdint>
#include <vector>

namespace rc {

class VirtualInputManager {
 public:
  static constexpr int kMaxSlaves = 10;
  static constexpr int kMaxMasters = 8192;
  static constexpr int kSlots = 24;
  static constexpr std::uint16_t kNone = 0xFFFF;

  struct SlaveRecord {
    std::uint16_t master = kNone;
    std::uint16_t count = 0;
    std::array<std::uint16_t, kMaxSlaves> slave{};
  };

  static VirtualInputManager* Instance();
  static void Forget();

  // 0, or -1: a master with ten slaves, an output slaved to itself, a slaving that would close
  // a chain of masters into a loop, or a level or output outside the tables.
  [[nodiscard]] int SlaveOutput(std::uint16_t level, std::uint16_t master, std::uint16_t slave);
  [[nodiscard]] int UnslaveOutput(std::uint16_t level, std::uint16_t slave);
  std::uint16_t GetMaster(std::uint16_t level, std::uint16_t output) const;
  std::uint16_t GetTopMaster(std::uint16_t level, std::uint16_t output) const;
  bool OutputIsMaster(std::uint16_t level, std::uint16_t output) const;
  bool OutputIsSlaved(std::uint16_t level, std::uint16_t output) const;
  const SlaveRecord* GetSlaveArray(std::uint16_t level, std::uint16_t output) const;
  // True when the tables are corrupted; with `verbose` the findings are printed.
  bool CheckIntegrity(bool verbose);
  int Show(int mode);

 private:
  VirtualInputManager();
  SlaveRecord* Find(std::uint16_t level, std::uint16_t output);
  const SlaveRecord* Find(std::uint16_t level, std::uint16_t output) const;

  std::vector<std::vector<SlaveRecord>> slaveArray;
};

// Shell commands: the slaved outputs (mode 1) and the masters (mode 2).
int virtualInputShowSlave();
int virtualInputShowMaster();
void virtualInputCommandsAdd();

}  // namespace rc
