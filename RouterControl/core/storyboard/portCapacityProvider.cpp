#include "RouterControl/core/storyboard/portCapacityProvider.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "RouterControl/host/kernel/mutex.h"

namespace rc {
namespace {

rtos::Mutex registration;

// The platform's own assertion: report and abort.
void require(bool condition, const char* expression, int line) {
  if (condition)
    return;
  std::fprintf(stderr, "Assertion failed: %s, file capacityProvider, line %d\n", expression, line);
  std::abort();
}

}  // namespace

std::atomic<unsigned> PortCapacityProvider::nPorts{0};
std::atomic<unsigned> PortCapacityProvider::focalIndex{0};
std::array<PortCapacityProvider::Creator, PortCapacityProvider::MAX_PORTS> PortCapacityProvider::portCreators{};

PortCapacityProvider::PortCapacityProvider(unsigned percent) : percent(percent) {
  for (unsigned i = 0; i < nPorts; ++i) {
    GetPortCapacity(i);
  }
}

PortCapacityProvider::~PortCapacityProvider() {
  for (auto*& port : ports) {
    delete port;
    port = nullptr;
  }
}

PortCapacityProvider& PortCapacityProvider::operator=(unsigned p) {
  for (unsigned i = 0; i < nPorts; ++i) {
    GetPortCapacity(i)->SetToPercentOfMaximum(p);
  }
  return *this;
}

PortCapacity* PortCapacityProvider::GetPortCapacity(unsigned index) {
  require(index < nPorts, "index < nPorts", 113);
  if (ports[index] == nullptr) {
    ports[index] = portCreators[index]();
    ports[index]->SetToPercentOfMaximum(percent);
  }
  return ports[index];
}

unsigned PortCapacityProvider::RegisterCreator(Creator routine) {
  require(routine != nullptr, "routine", 78);
  require(nPorts < MAX_PORTS, "nPorts < MAX_PORTS", 79);
  const unsigned index = nPorts;
  portCreators[index] = routine;
  nPorts = index + 1;
  return index;
}

void PortCapacityProvider::RegisterOnce(std::atomic<int>& typeId, Creator routine) {
  if (typeId >= 0)
    return;
  std::lock_guard guard(registration);
  if (typeId < 0)
    typeId = static_cast<int>(RegisterCreator(routine));
}

void PortCapacityProvider::FocusPortType(const PortCapacity* impact) {
  focalIndex = static_cast<unsigned>(impact->TypeId());
  require(focalIndex < nPorts, "focalIndex < nPorts", 100);
}

}  // namespace rc
