#pragma once
// One switch record: the same record serves as a switch request and as a status report.
// A new record is all zero. Bit 15 of the input marks a virtual input.

#include <cstdint>

#include "RouterControl/core/records/routerStatus.h"

namespace rc {

class RCData final : public RouterStatus {
 public:
  void SetInput(std::uint16_t value) override { input = value; }
  void SetOutput(std::uint16_t value) override { output = value; }
  void SetLevel(std::uint16_t value) override { level = value; }
  void SetResponseCpid(std::uint16_t value) override { responseCpid = value; }
  void SetPhysicalInput(std::uint16_t value) override { physicalInput = value; }
  void SetPhysicalOutput(std::uint16_t value) override { physicalOutput = value; }
  void SetPhysicalLevel(std::uint16_t value) override { physicalLevel = value; }
  std::uint16_t GetPhysicalInput() const override { return physicalInput; }
  std::uint16_t GetPhysicalOutput() const override { return physicalOutput; }
  std::uint16_t GetPhysicalLevel() const override { return physicalLevel; }
  void SetPassword(std::uint8_t value) override { password = value; }
  void SetMode(std::uint16_t mode) override { status = mode; }
  std::uint16_t GetInput() const override { return input; }
  std::uint16_t GetOutput() const override { return output; }
  std::uint16_t GetLevel() const override { return level; }
  std::uint16_t GetResponseCpid() const override { return responseCpid; }
  std::uint8_t GetPassword() const override { return password; }
  std::uint16_t GetStatus() const override { return status; }
  void SetResponse(std::uint16_t value) override { response = value; }
  std::uint16_t GetResponse() const override { return response; }
  // " ###: lvl [V]in out plvl pin pout vin stat pwd rcpid resp text"; the text is empty for E_OK.
  void Show(int index) const override;

  void SetStatus(std::uint16_t value) { status = value; }
  // Status 0 and response E_OK (0), as a list's entries start: one store, no virtual call.
  void ClearOutcome() { status = 0, response = 0; }
  void SetVirtualInput(std::uint16_t value) { virtualInput = value; }
  std::uint16_t GetVirtualInput() const { return virtualInput; }

 private:
  std::uint16_t input = 0;
  std::uint16_t output = 0;
  std::uint16_t level = 0;
  std::uint16_t responseCpid = 0;
  std::uint16_t status = 0;
  std::uint16_t response = 0;
  std::uint8_t password = 0;
  std::uint16_t physicalLevel = 0;
  std::uint16_t physicalOutput = 0;
  std::uint16_t physicalInput = 0;
  std::uint16_t virtualInput = 0;
};

}  // namespace rc
