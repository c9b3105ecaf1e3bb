#include "RouterControl/protocols/es/esRtrResponse.h"

#include <locale.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/core/buildIdentity.h"
#include "RouterControl/core/storyboard/answerGate.h"
#include "RouterControl/core/time/localTime.h"
#include "RouterControl/core/time/timeKeeper.h"
#include "RouterControl/host/clock/boardClock.h"
#include "RouterControl/host/clock/tickLib.h"
#include "RouterControl/host/logLib.h"

namespace rc {

std::int32_t esResponseDebug = 0;

const char EsRtrResponse::equipmentType[] = "Brevard\r Es Switch\r Rel 1.0\r";

namespace {

constexpr std::uint8_t kErrorItemBytes = 3;  // 0x29, code, length
constexpr std::uint16_t kRstaMask = 0x78F;
constexpr std::size_t kMaxEtypText = 200;

std::uint8_t Low(std::uint32_t v) {
  return static_cast<std::uint8_t>(v);
}

}  // namespace

EsRtrResponse::EsRtrResponse(BoundaryInt* c, std::uint8_t n, es::ES_PANEL_TYPE t)
    : channel(c), type(t), number(n), subAddress(n) {}

const char* EsRtrResponse::esTypeString(const char* text) {
  static const std::string built = [text] {
    std::string s;
    int returns = 0;
    for (const char* p = text; *p != '\0' && returns < 2; ++p) {
      s += *p;
      if (*p == '\r')
        ++returns;
    }
    s += prettyVersion;
    s += ' ';
    s += creationDate;
    s += '\r';
    if (s.size() > kMaxEtypText)
      s.resize(kMaxEtypText);
    return s;
  }();
  return built.c_str();
}

int EsRtrResponse::Open() {
  if (open)
    Close();
  bodyLength = 0;
  open = true;
  header = false;
  message[0] = es::kSerialChannel;
  message[1] = number;
  message[2] = subAddress;
  message[3] = es::REPLY_DATA;
  return 0;
}

namespace {

// A reply leaves once the changes filed before it are kept (BoundaryInt::Reply).
void SendWhenKept(BoundaryInt* channel, std::uint8_t* message) {
  channel->Reply(*reinterpret_cast<const BoundaryInt::BoundaryMessage*>(message));
}

}  // namespace

int EsRtrResponse::Close() {
  if (!open)
    return 0;
  if (header)
    Put(es::kEnd);
  return type == es::ES_CONTROL_PANEL ? EscpSend() : Send();
}

int EsRtrResponse::Send() {
  if (open) {
    std::memcpy(&message[4], &bodyLength, sizeof bodyLength);
    if (esResponseDebug >= 2)
      rtos::logMsg("EsRtrResponse::Send device %u kind %u bytes %u", number, message[3], bodyLength);
    if (channel != nullptr)
      SendWhenKept(channel, message.data());
  }
  open = false;
  return 0;
}

int EsRtrResponse::EscpSend() {
  subAddress = Low(escpId);
  frame[0] = es::kControlPanelChannel;
  frame[1] = number;
  frame[2] = subAddress;
  frame[3] = es::REPLY_DATA;
  const std::size_t n =
      es::Frame(message.data() + BoundaryInt::kHeaderBytes, bodyLength, frame.data() + BoundaryInt::kHeaderBytes);
  const auto length = static_cast<std::uint16_t>(n);
  std::memcpy(&frame[4], &length, sizeof length);
  if (esResponseDebug >= 2)
    rtos::logMsg("EsRtrResponse::EscpSend port %u address %u bytes %u", number, subAddress, length);
  if (channel != nullptr)
    SendWhenKept(channel, frame.data());
  open = false;
  return 0;
}

int EsRtrResponse::AddError(const ErrorResponse* error) {
  if (!open)
    Open();
  std::size_t n = error->length;
  // An error item that would take the body past its limit goes into a message of its own,
  // carrying as much of the received body as fits there.
  if (bodyLength + kErrorItemBytes + n > es::kMaxReplyBody) {
    if (bodyLength > 0) {
      Close();
      Open();
    }
    n = std::min<std::size_t>(n, es::kMaxReplyBody - kErrorItemBytes);
  }
  message[3] = es::REPLY_ERROR;
  Put(es::kErrorItem);
  Put(Low(error->code));
  Put(static_cast<std::uint8_t>(n));
  PutBytes(error->data, n);
  return 0;
}

bool EsRtrResponse::Begin(PT::PROTOCOL_COMMAND command, std::size_t size) {
  const es::Item* item = es::FindItem(command);
  return item != nullptr && Begin(*item, size);
}

bool EsRtrResponse::Begin(const es::Item& item, std::size_t size) {
  return Begin(item, size, item.check);
}

bool EsRtrResponse::Begin(const es::Item& item, std::size_t size, std::size_t check) {
  if (!open)
    Open();
  const std::size_t headerBytes = es::Header(item.group).size();
  if (headerBytes + size > es::kMaxReplyBody) {
    rtos::logMsg("EsRtrResponse: %s item of %zu bytes does not fit a reply; not sent", item.name, size);
    return false;
  }
  // The room asked: the item's check, or the item when larger, never more than a message holds.
  const std::size_t room = std::min(std::max(check, size), es::kMaxReplyBody - headerBytes);
  if (bodyLength > 0 && bodyLength + (header ? 0 : headerBytes) + room > es::kMaxReplyBody) {
    Close();
    Open();
  }
  if (esResponseDebug >= 1)
    rtos::logMsg("EsRtrResponse: %s device %u", item.name, number);
  // A message that carries an error item goes out as an error reply, whatever follows it.
  if (message[3] != es::REPLY_ERROR)
    message[3] = es::REPLY_DATA;
  if (!header && item.group != es::Group::None) {
    for (std::uint8_t b : es::Header(item.group)) Put(b);
    header = true;
  }
  return true;
}

void EsRtrResponse::PutBytes(const void* data, std::size_t n) {
  if (n == 0)
    return;
  std::memcpy(&message[BoundaryInt::kHeaderBytes + bodyLength], data, n);
  bodyLength = static_cast<std::uint16_t>(bodyLength + n);
}

int EsRtrResponse::AddResponse(PT::PROTOCOL_COMMAND command, const PT::GenericDataType* data) {
  if (!open)
    Open();
  if (command == PT::ACKNOWLEDGE || command == PT::NEGATIVE_ACKNOWLEDGE) {
    message[3] = command == PT::ACKNOWLEDGE ? es::REPLY_ACK : es::REPLY_NAK;
    return 0;
  }
  static const PT::GenericDataType none{};
  const PT::GenericDataType& d = data != nullptr ? *data : none;
  switch (command) {
    case PT::LOCKED_BY_PANEL_REQUEST:
      LBPNResponse(d.status);
      break;
    case PT::READ_EXCLUSIONS:
      EXSDResponse(d.exclusions);
      break;
    case PT::SRDR:
      Begin(PT::SRDR, 0);
      break;
    case PT::CEST:
      CESTResponse(d.errorStatus);
      break;
    case PT::TTIM:
      TTIMResponse();
      break;
    case PT::TIME:
      TIMEResponse();
      break;
    case PT::ETYP:
      ETYPResponse();
      break;
    case PT::UDND:
      UDNDResponse();
      break;
    case PT::FNRE:
    case PT::FDRE:
      PollResponse(command, d.keywords);
      break;
    case PT::SDAM:
      SDAMResponse(d.status);
      break;
    case PT::AUDIO_PAIRS_REQUEST:
      APRSResponse(d.audioPairs);
      break;
    case PT::MSTA:
      MSTAResponse();
      break;
    case PT::CATEGORY_LEVEL_ELEMENT_REQUEST:
      LVELResponse(d.categoryLevel);
      break;
    case PT::OVERRIDE_ELEMENT_REQUEST:
      OELEResponse(d.overrides);
      break;
    case PT::PATH_STATUS_REQUEST:
      PTODResponse(d.pathStatus);
      break;
    case PT::BOARD_INFO_REQUEST:
      BINFResponse(d.boardInfo);
      break;
    case PT::STATUS_LOCK_PROTECT_REQUEST:
      RSTAResponse(d.status);
      break;
    case PT::SWITCH_BREAKAWAY_REQUEST:
      SBFGResponse(d.breakaway);
      break;
    case PT::MODX:
      MODXResponse(d.modular);
      break;
    default:
      // Every other item is its fields, read from the record.
      if (const es::Item* item = es::FindItem(command); item != nullptr && item->layout.encode != nullptr)
        FieldItem(*item, &d);
      break;
  }
  return 0;
}

void EsRtrResponse::FieldItem(const es::Item& item, const void* record) {
  // The item is written where it lands when the open message takes it: after the body and
  // the group's header when that is still to come. The buffer holds an item past the
  // longest body, so an item too long for the message is written there too.
  static_assert(es::kReplyBuffer >= es::kMaxReplyBody + es::kMaxFieldItem);
  if (!open)
    Open();
  std::uint8_t* const body = message.data() + BoundaryInt::kHeaderBytes;
  std::uint8_t* at = body + bodyLength + (header ? 0 : es::Header(item.group).size());
  const std::size_t n = es::Encode(item, record, at);
  if (!Begin(item, n))
    return;
  // Begin sent the message and opened another: the item goes at the new body's end.
  if (body + bodyLength != at) {
    at = body + bodyLength;
    es::Encode(item, record, at);
  }
  bodyLength = static_cast<std::uint16_t>(bodyLength + n);
}

void EsRtrResponse::FieldItem(PT::PROTOCOL_COMMAND command, const void* record) {
  FieldItem(*es::FindItem(command), record);
}

void EsRtrResponse::LBPNResponse(const PT::RouterStatus& s) {
  // The lock state when locked, else the protect state: 1 another panel, 2 this panel.
  PT::RouterStatus held = s;
  held.confirmed = s.confirmed != 0 ? s.confirmed : s.status;
  FieldItem(PT::LOCKED_BY_PANEL_REQUEST, &held);
}

void EsRtrResponse::EXSDResponse(const PT::ExclusionReply& e) {
  std::uint16_t count = e.sources != nullptr ? e.count : 0;
  // Switch-port panels take one excluded source.
  if (type == es::ES_SWITCH_PORT && count > 0)
    count = 1;
  if (!Begin(PT::READ_EXCLUSIONS, 9))
    return;
  Put(0x53);
  Put(Low(e.matrix));
  Put(Low(e.level));
  Put16(e.destination);
  Put16(count);
  // The list is split element by element; a continuation message carries only elements,
  // with neither header nor closing byte.
  for (std::uint16_t i = 0; i < count; ++i) {
    Put16(e.sources[i]);
    if (i + 1 < count && bodyLength + 9u > es::kMaxReplyBody) {
      Close();
      Open();
    }
  }
}

void EsRtrResponse::CESTResponse(const PT::ErrorStatus& e) {
  if (!Begin(PT::CEST, e.code == 0 ? 2 : 6))
    return;
  Put(0x40);
  if (e.code == 0) {
    Put(0x00);
    return;
  }
  Put(0x02);
  Put(Low(e.code));
  Put(static_cast<std::uint8_t>(e.destination >> 8));
  Put(Low(e.code));
  Put(Low(e.destination));
}

void EsRtrResponse::TTIMResponse() {
  if (!Begin(PT::TTIM, 5))
    return;
  std::uint8_t t[4];
  es::PutTime(TimeKeeper::SmpteTime(), es::BinaryTimeItem(type), t);
  Put(0x24);
  PutBytes(t, sizeof t);
}

void EsRtrResponse::TIMEResponse() {
  if (!Begin(PT::TIME, 2))
    return;
  Put(0x23);
  Put(bsp::syncIsInitialized() != 0 && bsp::syncRateGet() == 60 ? 3 : 2);
}

void EsRtrResponse::ETYPResponse() {
  const char* text = esTypeString(equipmentType);
  const std::size_t n = std::strlen(text);
  if (!Begin(PT::ETYP, 2 + n))
    return;
  Put(0x22);
  Put(static_cast<std::uint8_t>(n));
  PutBytes(text, n);
}

void EsRtrResponse::UDNDResponse() {
  if (!Begin(PT::UDND, 16))
    return;
  // "%x" of the local date in the C locale, into 16 zeroed bytes of which 12 are sent.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  const std::tm local = LocalTime::Broken(rtos::BoardClock::seconds());
  char date[16] = {};
  strftime_l(date, sizeof date, "%x", &local, cLocale);
  std::uint8_t source = 6;
  const int current =
      TimeKeeper::Instance() != nullptr ? TimeKeeper::Instance()->CurrentTimeSource() : TimeSource::RTC_CHIP;
  if (current == TimeSource::RTC_CHIP)
    source = 3;
  else if (current == TimeSource::TIME_CODE)
    source = 1;
  Put(0x3E);
  Put(0x00);
  Put(0x0D);
  Put(source);
  PutBytes(date, 12);
}

void EsRtrResponse::PollResponse(PT::PROTOCOL_COMMAND command, const PT::KeywordList& k) {
  const std::size_t n = std::min<std::size_t>(k.count, PT::kMaxPollKeywords);
  if (!Begin(command, n))
    return;
  PutBytes(k.keywords, n);
}

void EsRtrResponse::SDAMResponse(const PT::RouterStatus& s) {
  // Audio modes above 4 are sent as 0.
  PT::RouterStatus sent = s;
  sent.audioMode = s.audioMode <= 4 ? s.audioMode : 0;
  FieldItem(PT::SDAM, &sent);
}

void EsRtrResponse::APRSResponse(const PT::AudioPairs& a) {
  const std::uint8_t n = std::min<std::uint8_t>(a.count, PT::kMaxAudioPairs);
  if (!Begin(PT::AUDIO_PAIRS_REQUEST, 2 + 2 * n))
    return;
  Put(0x5E);
  Put(n);
  for (std::uint8_t i = 0; i < n; ++i) {
    Put(a.pairs[i][0]);
    Put(a.pairs[i][1]);
  }
}

void EsRtrResponse::MSTAResponse() {
  if (!Begin(PT::MSTA, 4))
    return;
  Put(0x55);
  Put(0x02);
  Put(bsp::kx7000IsActiveBoard() ? 1 : 0);
  Put(restart ? 1 : 0);
  restart = false;
}

namespace {

// Names an extended item of `fixed` bytes plus 8 per name can carry in one reply.
std::size_t NamesThatFit(std::size_t fixed) {
  return (es::kMaxReplyBody - es::Header(es::Group::Extended).size() - fixed) / 8;
}

}  // namespace

void EsRtrResponse::LVELResponse(const PT::CategoryLevelElement& c) {
  // A slice too long for one reply is sent as several items, each naming its first name.
  constexpr std::size_t kFixed = 10;
  const std::size_t carried = c.names != nullptr ? std::min<std::size_t>(c.carried, PT::kLevelNames) : 0;
  std::size_t done = 0;
  do {
    const std::size_t n = std::min(carried - done, NamesThatFit(kFixed));
    if (!Begin(*es::FindItem(PT::CATEGORY_LEVEL_ELEMENT_REQUEST), kFixed + 8 * n, 16 + 8 * (n & 0x1FFF)))
      return;
    Put(0x57);
    Put16(c.levelElement);
    Put16(c.count);
    Put16(static_cast<std::uint16_t>(c.first + done));
    Put16(static_cast<std::uint16_t>(n));
    Put(es::kNameLength);
    PutBytes(c.names + 8 * done, 8 * n);
    done += n;
  } while (done < carried);
}

void EsRtrResponse::OELEResponse(const PT::OverrideNames& o) {
  // As LVEL: a slice too long for one reply is sent as several items.
  constexpr std::size_t kFixed = 8;
  const std::size_t carried =
      o.total != 0 && o.names != nullptr ? std::min<std::size_t>(o.count, PT::kMaxOverrideNames) : 0;
  std::size_t done = 0;
  do {
    const std::size_t n = std::min(carried - done, NamesThatFit(kFixed));
    if (!Begin(*es::FindItem(PT::OVERRIDE_ELEMENT_REQUEST), (o.total != 0 ? kFixed : kFixed - 1) + 8 * n, 12 + 8 * n))
      return;
    Put(0x5A);
    Put16(o.total);
    Put16(static_cast<std::uint16_t>(o.total != 0 ? n : o.count));
    Put16(static_cast<std::uint16_t>(o.first + done));
    if (o.total != 0) {
      Put(es::kNameLength);
      PutBytes(o.names + 8 * done, 8 * n);
    }
    done += n;
  } while (done < carried);
}

void EsRtrResponse::PTODResponse(const PT::PathStatus& p) {
  constexpr std::size_t kFixed = 9, kUsers = 6;
  const std::size_t count = p.users != 0 && p.outputs != nullptr ? p.count : 0;
  const std::size_t fits = (es::kMaxReplyBody - es::Header(es::Group::Extended).size() - kFixed - kUsers) / 2;
  std::size_t done = 0;
  do {
    const std::size_t n = std::min(count - done, fits);
    const std::size_t size = kFixed + (p.users != 0 ? kUsers + 2 * n : 0);
    if (!Begin(*es::FindItem(PT::PATH_STATUS_REQUEST), size, 20 + 2 * n))
      return;
    Put(0x64);
    Put16(p.group);
    Put16(p.tieLine);
    Put16(p.status);
    Put16(p.users);
    if (p.users != 0) {
      Put16(p.source);
      Put16(static_cast<std::uint16_t>(n));
      Put16(static_cast<std::uint16_t>(p.sent + done));
      for (std::size_t i = 0; i < n; ++i) Put16(p.outputs[done + i]);
    }
    done += n;
  } while (done < count);
}

void EsRtrResponse::BINFResponse(const PT::BoardInfoElement& b) {
  // The board's legacy-link time goes out in seconds.
  const int rate = rtos::sysClkRateGet();
  PT::BoardInfoElement sent = b;
  sent.ticks = rate > 0 ? b.ticks / static_cast<std::uint32_t>(rate) : 0;
  FieldItem(PT::BOARD_INFO_REQUEST, &sent);
}

void EsRtrResponse::RSTAResponse(const PT::RouterStatus& s) {
  PT::RouterStatus sent = s;
  sent.status = static_cast<std::uint16_t>(s.status & kRstaMask);
  FieldItem(PT::STATUS_LOCK_PROTECT_REQUEST, &sent);
}

void EsRtrResponse::SBFGResponse(const PT::SwitchBreakawayParameters& s) {
  const std::size_t n = s.flags != nullptr ? std::min<std::uint32_t>(s.levels, 0xFF) : 0;
  if (!Begin(PT::SWITCH_BREAKAWAY_REQUEST, 4 + n))
    return;
  Put(0x6F);
  Put16(s.destination);
  Put(static_cast<std::uint8_t>(n));
  PutBytes(s.flags, n);
}

// A modular-frame record: 0xFF 0x50, its type and its data, without header. A record too
// long for one reply is not sent (Begin logs it).
void EsRtrResponse::MODXResponse(const PT::ModularRecord& m) {
  const std::size_t n = m.data != nullptr ? m.length : 0;
  if (!Begin(PT::MODX, 3 + n))
    return;
  Put(0xFF);
  Put(es::kModularExtension);
  Put(Low(m.type));
  PutBytes(m.data, n);
}

}  // namespace rc
