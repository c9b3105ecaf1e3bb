#include "RouterControl/host/bootLine.h"

#include <cstdlib>
#include <sstream>

namespace rtos {

namespace {

bool setError(std::string* error, const std::string& text) {
  if (error != nullptr) {
    *error = text;
  }
  return false;
}

bool parseInt(const std::string& text, int& value) {
  char* end = nullptr;
  long parsed = std::strtol(text.c_str(), &end, 0);
  if (text.empty() || *end != '\0' || parsed < 0 || parsed > 0x7fffffff) {
    return false;
  }
  value = static_cast<int>(parsed);
  return true;
}

// "dev(unit,proc)host:file" or "dev host:file"-less forms "dev(unit,proc)".
bool parseHead(const std::string& head, BootParams& p, std::string* error) {
  std::size_t open = head.find('(');
  std::size_t colon = head.find(':', open == std::string::npos ? 0 : head.find(')'));
  std::size_t devEnd = std::min(open, colon);
  p.bootDev = head.substr(0, devEnd);
  if (p.bootDev.empty()) {
    return setError(error, "boot device missing");
  }
  std::size_t rest = devEnd;
  if (open != std::string::npos && open == devEnd) {
    std::size_t close = head.find(')', open);
    std::size_t comma = head.find(',', open);
    if (close == std::string::npos || comma == std::string::npos || comma > close ||
        !parseInt(head.substr(open + 1, comma - open - 1), p.unitNum) ||
        !parseInt(head.substr(comma + 1, close - comma - 1), p.procNum)) {
      return setError(error, "bad unit and processor numbers in \"" + head + "\"");
    }
    rest = close + 1;
  }
  if (rest == head.size()) {
    return true;
  }
  colon = head.find(':', rest);
  if (colon == std::string::npos) {
    return setError(error, "host and file must be \"host:file\"");
  }
  p.hostName = head.substr(rest, colon - rest);
  p.bootFile = head.substr(colon + 1);
  return true;
}

}  // namespace

std::optional<BootParams> BootLine::parse(std::string_view text, std::string* error) {
  std::istringstream words{std::string(text)};
  std::string head;
  if (!(words >> head)) {
    setError(error, "empty boot line");
    return std::nullopt;
  }
  BootParams p;
  if (!parseHead(head, p, error)) {
    return std::nullopt;
  }
  struct Field {
    const char* key;
    std::string BootParams::*text;
  };
  static const Field kFields[] = {
      {"e", &BootParams::ead},         {"b", &BootParams::bad},           {"h", &BootParams::had},
      {"g", &BootParams::gad},         {"u", &BootParams::usr},           {"pw", &BootParams::passwd},
      {"tn", &BootParams::targetName}, {"s", &BootParams::startupScript}, {"o", &BootParams::other},
  };
  std::string word;
  while (words >> word) {
    std::size_t equals = word.find('=');
    if (equals == std::string::npos) {
      setError(error, "expected key=value, got \"" + word + "\"");
      return std::nullopt;
    }
    std::string key = word.substr(0, equals);
    std::string value = word.substr(equals + 1);
    if (key == "f") {
      if (!parseInt(value, p.flags)) {
        setError(error, "bad flags \"" + value + "\"");
        return std::nullopt;
      }
      continue;
    }
    bool known = false;
    for (const Field& field : kFields) {
      if (key == field.key) {
        p.*field.text = value;
        known = true;
      }
    }
    if (!known) {
      setError(error, "unknown boot parameter \"" + key + "\"");
      return std::nullopt;
    }
  }
  return p;
}

std::string BootLine::show(const BootParams& p) {
  std::ostringstream out;
  auto line = [&](const char* label, const std::string& value) {
    if (!value.empty()) {
      out << label << value << "\n";
    }
  };
  out << "boot device          : " << p.bootDev << "\n";
  out << "unit number          : " << p.unitNum << "\n";
  out << "processor number     : " << p.procNum << "\n";
  line("host name            : ", p.hostName);
  line("file name            : ", p.bootFile);
  line("inet on ethernet (e) : ", p.ead);
  line("inet on backplane (b): ", p.bad);
  line("host inet (h)        : ", p.had);
  line("gateway inet (g)     : ", p.gad);
  line("user (u)             : ", p.usr);
  line("ftp password (pw)    : ", p.passwd.empty() ? "" : "********");
  out << "flags (f)            : 0x" << std::hex << p.flags << std::dec << "\n";
  line("target name (tn)     : ", p.targetName);
  line("startup script (s)   : ", p.startupScript);
  line("other (o)            : ", p.other);
  return out.str();
}

}  // namespace rtos
