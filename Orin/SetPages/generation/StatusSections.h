#pragma once

namespace suite::display {

class Generation;

// The five sections of a status page file, in the order they are written. Each reports its
// errors through the run's events and ends early when the page limit says "stop".
namespace sections {
void writeOutputStatus(Generation& run);
void writeInputStatus(Generation& run);
void writePathFinding(Generation& run);
void writeMachineStatus(Generation& run);
void writeSystemStatus(Generation& run);
}  // namespace sections

}  // namespace suite::display
