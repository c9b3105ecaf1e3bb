#pragma once

#include <string>

namespace orin::model {

// A holder of a Document's single write flag.
class IWriter {
 public:
  virtual ~IWriter() = default;
  // Asked of the holder when `requester` wants the flag: true gives it up.
  virtual bool ReleaseFlag(IWriter& requester) = 0;
  // The writer's name for its user's eyes; may be empty.
  virtual std::string Name() const = 0;
};

}  // namespace orin::model
