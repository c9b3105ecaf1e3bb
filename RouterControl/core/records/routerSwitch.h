#pragma once
// The switch-request view of one switch record: one output on one level and the input
// to put there, in logical and physical terms, with the requester's password level.

#include <cstdint>

namespace rc {

class RouterSwitch {
 public:
  virtual ~RouterSwitch() = default;
  virtual void SetInput(std::uint16_t input) = 0;
  virtual void SetOutput(std::uint16_t output) = 0;
  virtual void SetLevel(std::uint16_t level) = 0;
  virtual void SetResponseCpid(std::uint16_t cpid) = 0;
  virtual void SetPhysicalInput(std::uint16_t input) = 0;
  virtual void SetPhysicalOutput(std::uint16_t output) = 0;
  virtual void SetPhysicalLevel(std::uint16_t level) = 0;
  virtual std::uint16_t GetPhysicalInput() const = 0;
  virtual std::uint16_t GetPhysicalOutput() const = 0;
  virtual std::uint16_t GetPhysicalLevel() const = 0;
  virtual void SetPassword(std::uint8_t password) = 0;
  virtual void SetMode(std::uint16_t mode) = 0;
  virtual std::uint16_t GetInput() const = 0;
  virtual std::uint16_t GetOutput() const = 0;
  virtual std::uint16_t GetLevel() const = 0;
  virtual std::uint16_t GetResponseCpid() const = 0;
  virtual std::uint8_t GetPassword() const = 0;
  // The status and mode word: the requester's mode, or the output's status.
  virtual std::uint16_t GetStatus() const = 0;
  // Prints the record's line; entry 0 first prints the two header lines.
  virtual void Show(int index) const = 0;

  // The text of a response code ("UNKNOWN" for a value without a name).
  static const char* TranslateResponseCode(std::uint16_t code);
};

}  // namespace rc
