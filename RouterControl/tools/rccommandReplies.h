#pragma once
// What rccommand prints of the answers boards send: a board-information answer, field by field,
// and a configuration-version answer. An answer is outside bytes: every field is read within
// the datagram, and text from it is shown printable ('?' for any other byte).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace rc::tools {

// The lines of a board-information answer from `from`: the header line, then each named field
// in hex and, where its name is known and it is long enough, decoded.
std::string InfoReplyText(std::span<const std::uint8_t> reply, const std::string& from);

// The three lines of one configuration-version answer; none for a datagram that is not one.
std::optional<std::string> VersionAnswerText(std::span<const std::uint8_t> answer);

// Up to `n` bytes as text, stopping at a zero byte, trailing blanks dropped.
std::string PrintableText(const std::uint8_t* bytes, std::size_t n);

}  // namespace rc::tools
