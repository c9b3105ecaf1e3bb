#pragma once
// A configuration set described in readable text, one item to a line:
//
//   set      name=DEMO date="Wed Dec 16 12:00:00 2026"
//   board    number=0 name=STUDIO mac=02:00:00:00:00:01 type=W [redundant=R] [ip=10.0.0.1]
//   level    switcher=MAIN name=VIDEO board=0 physical=0 inputs=16 outputs=16 [driver=B]
//            [follow=N] [flags=VRM] [option1=N] [option2=N] [offtime=N] [audio=L] [enforce=E|A]
//   input    name=CAM1 L0=5 L1=5P L2=7G ...      (per logical level: number and type letter, P by default)
//   output   name=MON1 L0=5 ... [security=0] [type=W] [password=0]
//   exclude  input=CAM1 output=MON1              (names or numbers)
//   tieline  count=4 physical-input=12 logical-input=12 physical-output=12 logical-output=12
//            from=0 to=1 [safe=0]
//   password text=SECRET level=99
//   timestd  board=0 zone=EST minutes=300 [start=4/1/2] [stop=10/31/2] [ntp=name] [ntp-addr=a.b.c.d]
//   videoref sync=0 line=2
//   tally-relay  device=1 relay=2 input=3
//   tally-depend device=1 opto=2 output=3 relay-id=4 relay=5
//
// '#' starts a comment; values with blanks go in double quotes.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rc::setbuilder {

struct Board {
  std::uint16_t number = 0;
  std::string name;
  std::array<std::uint8_t, 6> mac{};
  bool byIp = false;  // reached by IP: the address field holds 00 00 and the address
  char type = 'W';
  char redundant = ' ';
  std::uint32_t ip = 0;  // network order; 0 = none
};

struct Level {
  std::string switcher, name;
  char v = ' ', r = ' ', m = ' ';
  std::uint16_t board = 0, physical = 0, inputs = 0, outputs = 0, follow = 0xFFFF;
  char driver = 'B';
  std::uint16_t option1 = 0, option2 = 0, offTime = 0;
  char audio = ' ', flag = ' ';
};

struct Entry {
  std::uint16_t value = 0xFFFF;
  char type = ' ';
};

struct Input {
  std::string name;
  std::map<std::uint16_t, Entry> levels;
};

struct Output {
  std::string name;
  std::map<std::uint16_t, std::uint16_t> levels;
  std::uint16_t security = 0xFFFF;
  char type = ' ';
  std::uint8_t password = 0;
};

struct TimeStandard {
  std::uint16_t board = 0;
  std::string zone;
  std::uint16_t minutes = 0;
  std::array<std::uint8_t, 6> dst{};
  std::string ntpName, ntpAddr, tcrName, tcrAddr, rtcName, rtcAddr;
};

struct SetDescription {
  std::string name = "SET";
  std::string date = "Thu Jan  1 00:00:00 1970";
  std::vector<Board> boards;
  std::vector<Level> levels;
  std::vector<Input> inputs;
  std::vector<Output> outputs;
  std::vector<std::array<std::uint16_t, 2>> exclusions;  // input, output
  std::vector<std::array<std::uint16_t, 8>> tieLines;
  std::vector<std::pair<std::string, std::uint8_t>> passwords;
  std::vector<TimeStandard> timeStandards;
  std::optional<std::array<std::int16_t, 2>> videoReference;
  std::vector<std::array<std::uint16_t, 3>> tallyRelays;
  std::vector<std::array<std::uint16_t, 5>> tallyDepends;

  // Empty with `error` ("line N: ...") on a line that cannot be read.
  static std::optional<SetDescription> Parse(const std::string& text, std::string* error);
};

}  // namespace rc::setbuilder
