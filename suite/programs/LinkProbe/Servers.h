#pragma once
// What LinkProbe asks of the suite's servers, one member per call. A failed call raises
// ServerError with the component's string number (the message of the error box), the call's
// result and the component's own error text. The program's implementation calls the real
// components (ComServers.h).

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace linkprobe {

class ServerError : public std::runtime_error {
 public:
  ServerError(int component, std::int32_t result, std::optional<std::string> text)
      : std::runtime_error(text.value_or("server call failed")),
        component(component),
        result(result),
        componentText(std::move(text)) {}
  int component;  // string number: 7000 switcher description, 7002 router status, ...
  std::int32_t result;
  std::optional<std::string> componentText;
  // For a server that could not be reached: which one, why, and what brings it back.
  std::string remedy;
};

// The last physical-status report of the router sink; one slot, a new report overwrites it.
struct PhysicalStatusReply {
  std::int32_t cookie = 0;
  std::uint16_t output = 0, input = 0, level = 0, statusFlag = 0, responseCode = 0;
};

class ReplySlot {
 public:
  void Store(const PhysicalStatusReply& r) {
    reply_ = r;
    signalled_ = true;
  }
  // The stored input, flags and response when the stored report is the one asked for.
  bool Take(std::int32_t cookie, std::uint16_t level, std::uint16_t output, std::uint16_t& input,
            std::uint16_t& statusFlag, std::uint16_t& responseCode) const {
    if (reply_.cookie != cookie || reply_.output != output || reply_.level != level)
      return false;
    input = reply_.input, statusFlag = reply_.statusFlag, responseCode = reply_.responseCode;
    return true;
  }
  void Reset() { signalled_ = false; }
  bool Signalled() const { return signalled_; }

 private:
  PhysicalStatusReply reply_;
  bool signalled_ = false;
};

struct SetEntry {
  std::int16_t number = -1;  // logical input, output or level
  std::string name;          // its name (a level set: the level's mnemonic)
  std::uint16_t entry = 0;   // an input or output set's entry number and mnemonic
  std::string mnemonic;
};
struct SetCategory {
  std::string name;
  std::vector<SetEntry> entries;
};

class LinkProbeServers {
 public:
  virtual ~LinkProbeServers() = default;

  // KPD devices table (7005)
  virtual std::int16_t NumPanels() = 0;
  virtual std::int32_t PanelId(std::int16_t panel) = 0;
  virtual std::string PanelName(std::int16_t panel) = 0;
  virtual std::int16_t MnemonicLength(std::int16_t panel) = 0;
  // The names of the panel's input, output and level sets (7005).
  virtual std::string PanelInputSet(std::int16_t panel) = 0;
  virtual std::string PanelOutputSet(std::int16_t panel) = 0;
  virtual std::string PanelLevelSet(std::int16_t panel) = 0;
  // Sets (7006 input set, 7008 output set, 7007 level set): categories with their entries;
  // a level set's levels as logical level numbers and names.
  virtual std::vector<SetCategory> InputSet(const std::string& name) = 0;
  virtual std::vector<SetCategory> OutputSet(const std::string& name) = 0;
  virtual std::vector<SetEntry> LevelSet(const std::string& name) = 0;
  // Switcher description (7000)
  virtual std::int16_t LevelCount() = 0;
  virtual std::string SwitcherName(std::int16_t level) = 0;
  virtual std::string LevelName(std::int16_t level) = 0;
  // Switcher input and output tables (7003, 7004)
  virtual std::int16_t InputPhysicalNumber(std::int16_t input, std::int16_t level) = 0;
  virtual std::int16_t OutputPhysicalNumber(std::int16_t output, std::int16_t level) = 0;
  // The logical inputs and outputs (7003, 7004): counts, names, and whether an input of a
  // level is indirect or a group.
  virtual std::int16_t NumInputs() = 0;
  virtual std::string InputName(std::int16_t input) = 0;
  virtual bool IsIndirect(std::int16_t input, std::int16_t level) = 0;
  virtual bool IsGroup(std::int16_t input, std::int16_t level) = 0;
  virtual std::int16_t NumOutputs() = 0;
  virtual std::string OutputName(std::int16_t output) = 0;
  // Path finding (7010): the physical output and level of the tie line that feeds a
  // physical input of a level; both 0xFFFF (-1) when none does.
  virtual std::pair<std::int16_t, std::int16_t> PathSource(std::int16_t physicalInput, std::int16_t level) = 0;
  // Router status (7002): the routed input and flags of a logical output and level; a
  // physical-status request whose answer goes to the reply slot, giving its cookie.
  virtual std::pair<std::uint16_t, std::uint16_t> GetStatus(std::uint16_t output, std::uint16_t level) = 0;
  virtual std::int32_t RequestPhysicalStatus(std::uint16_t physicalOutput, std::uint16_t level) = 0;
};

}  // namespace linkprobe
