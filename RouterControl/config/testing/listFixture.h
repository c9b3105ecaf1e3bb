#pragma once
// Set files written by hand for the tests: each header is the 14 name bytes (NUL
// padded), the length most significant byte first, the list's bytes and a pad byte
// after an odd length; the end header is 18 zero bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace rc::test {

class ListFixture {
 public:
  ListFixture& List(const std::string& name, const std::vector<std::uint8_t>& data) {
    return Header(name, static_cast<std::uint32_t>(data.size())).Data(data);
  }
  ListFixture& Header(const std::string& name, std::uint32_t length) {
    for (std::size_t i = 0; i < 14; ++i) bytes.push_back(i < name.size() ? name[i] : 0);
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(length >> shift));
    return *this;
  }
  ListFixture& Data(const std::vector<std::uint8_t>& data) {
    bytes.insert(bytes.end(), data.begin(), data.end());
    if (data.size() % 2) bytes.push_back(0);
    return *this;
  }
  std::vector<std::uint8_t> End() {
    bytes.insert(bytes.end(), 18, 0);
    return bytes;
  }

  std::vector<std::uint8_t> bytes;
};

}  // namespace rc::test
