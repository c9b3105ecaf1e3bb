#pragma once
// The translation stage of the routing engine: it turns the logical switches of a take, the
// levels and outputs of a lock or protect list and a follow switch into physical terms, and
// physical status back into logical terms, through the lookups of the set's routing image.
// The routing rules live here: a level of another board is not for this board, an output's
// password level refuses a lower password, and a crosspoint-bus level cannot address inputs
// or outputs beyond its limit. It also judges whether the set excludes an input from an
// output. It holds no state of its own; the image's copies are the ones the set swapped in.

#include <cstdint>

namespace rc {

class RCData;
class RCDataList;
class RouterControlImage;
class SwitcherOutputImage;

class SwitchTranslator {
 public:
  explicit SwitchTranslator(const RouterControlImage& image) : image(image) {}

  // Every switch of a take: physical terms, or the response that tells why not.
  void TranslateLogicalSwitchList(RCDataList& list) const;
  // One switch of a follow: no password or crosspoint-bus check, the input kept.
  void TranslateLogicalSwitch(RCData& entry) const;
  // Levels and outputs of a lock or protect list.
  void TranslateLogicalSecurityList(RCDataList& list) const;
  // Level, output and input of a physical status entry: 0, or -1 with E_INVALID.
  [[nodiscard]] int TranslatePhysicalStatus(RCData& entry) const;
  // 0 when the physical input gives the entry's input back; otherwise sets it and -1.
  [[nodiscard]] int TranslatePhysicalInput(RCData& entry) const;

  // Whether the set's exclusion list forbids switching the logical input to the logical output.
  [[nodiscard]] static bool CheckExclusions(const SwitcherOutputImage& outputs, std::uint16_t logicalInput,
                                            std::uint16_t logicalOutput);

 private:
  const RouterControlImage& image;
};

}  // namespace rc
