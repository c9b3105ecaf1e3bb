#pragma once
// An amount of one port type's per-frame capacity: how much of a port an actor uses, or what
// an agenda has used, or what a frame allows. The operators read the other object's amount
// without checking its type; callers compare amounts of one type only.

namespace rc {

class PortCapacity {
 public:
  virtual ~PortCapacity() = default;

  virtual void operator=(const PortCapacity* other) = 0;
  virtual void operator+=(const PortCapacity* other) = 0;
  virtual void operator-=(const PortCapacity* other) = 0;
  virtual bool operator==(const PortCapacity* other) const = 0;
  virtual bool operator!=(const PortCapacity* other) const = 0;
  virtual bool operator>(const PortCapacity* other) const = 0;
  virtual bool operator<(const PortCapacity* other) const = 0;
  virtual bool operator<=(const PortCapacity* other) const = 0;
  virtual bool operator>=(const PortCapacity* other) const = 0;
  // The number the capacity provider gave this port type.
  virtual int TypeId() const = 0;
  // Sets the amount to `percent` of the port type's most per frame.
  virtual void SetToPercentOfMaximum(unsigned percent) = 0;
};

}  // namespace rc
