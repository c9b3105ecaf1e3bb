#include "RouterControl/core/log/events/eventWord.h"

namespace rc {

namespace {

using enum Severity;
using enum Component;
using enum Effects;

constexpr std::uint32_t Bit(auto field) {
  return static_cast<std::uint32_t>(field);
}

constexpr FieldName severitySt[] = {
    {"FATAL", Bit(FATAL)}, {"ERROR", Bit(ERROR)}, {"WARN", Bit(WARN)}, {"INFO", Bit(INFO)}};

constexpr FieldName componentSt[] = {
    {"SYSTEM", Bit(SYSTEM)}, {"NETWORK", Bit(NETWORK)},       {"SERIAL", Bit(SERIAL)}, {"CONFIG", Bit(CONFIG)},
    {"ROUTER", Bit(ROUTER)}, {"AUTOMATION", Bit(AUTOMATION)}, {"LEGACY", Bit(LEGACY)}, {"LOGGER", Bit(LOGGER)}};

constexpr FieldName effectsSt[] = {
    {"AIR", Bit(AIR)}, {"PERFORMANCE", Bit(PERFORMANCE)}, {"OPERATIONS", Bit(OPERATIONS)}, {"NOTHING", Bit(NOTHING)}};

// Column titles read top to bottom, bottom-aligned; the closing rule is kept in the table
// but not counted, so it is never printed.
constexpr const char* bitFieldHeader[] = {
    "Severity       Component Effects",  "|       |               |    P  |", "|       |    A          |  O E  |",
    "|       |    U          |  P R  |", "|       |    T          |  E F  |", "|       |    O       N  |N R O  |",
    "|       |L L M R C S E S|O A R  |", "|    E F|O E A O O E T Y|T T M  |", "|I W R A|G G T U N R W S|H I A  |",
    "|N A R T|G A I T F I O T|I O N A|", "|F R O A|E C O E I A R E|N N C I|", "|O N R L|R Y N R G L K M|G S E R|",
    "+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+",
};

constexpr std::size_t kBitFieldHeaderLines = 12;

}  // namespace

std::span<const FieldName> getSeveritySt() {
  return severitySt;
}
std::span<const FieldName> getComponentSt() {
  return componentSt;
}
std::span<const FieldName> getEffectsSt() {
  return effectsSt;
}

std::span<const char* const> getBitfieldHeader() {
  return {bitFieldHeader, kBitFieldHeaderLines};
}

}  // namespace rc
