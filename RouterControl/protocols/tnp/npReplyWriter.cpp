#include "RouterControl/protocols/tnp/npReplyWriter.h"

#include <algorithm>
#include <cstring>

namespace rc {

namespace {

bool sameWord(const char* word, const char* other) {
  return word[0] == other[0] && word[1] == other[1];
}

char protectLetter(std::uint16_t status) {
  return (status & (NpReplyWriter::kLocked | NpReplyWriter::kProtected)) != 0 ? 'P' : 'N';
}

bool confirmed(std::uint16_t status) {
  return (status & NpReplyWriter::kNotConfirmed) == 0;
}

}  // namespace

std::string_view NpReplyWriter::Trimmed(std::string_view name) {
  name = name.substr(0, std::min(name.find('\0'), name.size()));
  name = name.substr(0, std::min<std::size_t>(name.size(), NpProtocol::kNameLength));
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  return name;
}

void NpReplyWriter::Begin(const char* word, int continuation) {
  message.assign(5, '\0');
  NpProtocol::BuildRespHeader(message.data(), word, continuation);
}

void NpReplyWriter::Field(std::string_view text) {
  message += NpProtocol::TAB;
  message += text;
}

void NpReplyWriter::Letter(char letter) {
  message += NpProtocol::TAB;
  message += letter;
}

void NpReplyWriter::Number(std::uint32_t value, int width) {
  char digits[8];
  message += NpProtocol::TAB;
  message.append(digits, static_cast<std::size_t>(NpProtocol::PutNum(digits, value, width)));
}

void NpReplyWriter::Finish() {
  message += NpProtocol::TAB;
  const int count = static_cast<int>(message.size());
  message.resize(message.size() + 3);
  NpProtocol::BuildCkSum(message.data(), count);
  sink(message);
}

void NpReplyWriter::Error(int code, const char* word) {
  Begin("RE", 0);
  Number(static_cast<std::uint32_t>(code), 2);
  Field(std::string_view(word, 2));
  Finish();
}

void NpReplyWriter::Background(char keyword, std::string_view value) {
  Begin("BK", 0);
  Letter(keyword);
  Field(value);
  Finish();
}

void NpReplyWriter::ErrorDefinitions(std::int32_t code) {
  const int n = NpProtocol::NumErrCodes();
  for (int i = 0; i < n; ++i) {
    const NpError& e = NpProtocol::NpErrors[i];
    const bool all = code == 0xFFFF;
    if (!all && e.code != code)
      continue;
    Begin("QE", all && i + 1 < n ? 1 : 0);
    Number(static_cast<std::uint32_t>(e.code), 4);
    Field(e.text);
    Finish();
    if (!all)
      return;
  }
}

void NpReplyWriter::NameList(std::int32_t keyword, std::span<const NameItem> items, int remaining) {
  struct Form {
    std::int32_t keyword;
    const char* echo;
    bool name;
    int indexWidth;  // 0: no index
    bool mask;
    int perMessage;
    const char* unnamed;  // what an empty name is listed as
  };
  static constexpr Form forms[] = {
      {NpProtocol::QnS, "S", true, 0, true, 5, "NoSrc"},  {NpProtocol::QnIS, "S", true, 4, true, 4, "NoSrc"},
      {NpProtocol::QnXS, "XS", false, 4, true, 4, ""},    {NpProtocol::QnD, "D", true, 0, true, 5, "NoDst"},
      {NpProtocol::QnID, "D", true, 4, true, 4, "NoDst"}, {NpProtocol::QnXD, "XD", false, 4, true, 4, ""},
      {NpProtocol::QnL, "L", true, 2, false, 7, ""},      {NpProtocol::QnXL, "XL", false, 2, false, 4, ""},
      {NpProtocol::QnV, "V", true, 0, false, 7, ""},
  };
  const Form* form =
      std::find_if(std::begin(forms), std::end(forms), [&](const Form& f) { return f.keyword == keyword; });
  if (form == std::end(forms))
    return;
  std::size_t at = 0;
  do {
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(form->perMessage), items.size() - at);
    const int still = remaining - static_cast<int>(at);
    Begin("QN", form->perMessage < still ? 1 : 0);
    Field(form->echo);
    Number(static_cast<std::uint32_t>(n), 2);
    for (std::size_t i = at; i < at + n; ++i) {
      const NameItem& item = items[i];
      if (form->name) {
        std::string_view name = Trimmed(item.name);
        if (name.empty())
          name = form->unnamed;
        Field(name);
      }
      if (form->indexWidth > 0)
        Number(item.index, form->indexWidth);
      if (form->keyword != NpProtocol::QnV)
        Field("N");
      if (form->mask)
        Number(item.mask, 8);
    }
    Finish();
    at += n;
  } while (at < items.size());
}

void NpReplyWriter::StatusByName(const char* word, bool update, std::string_view destination,
                                 std::uint32_t destinationMask, std::span<const StatusEntry> entries, bool final) {
  const bool combined = sameWord(word, "QC");
  const bool alwaysName = sameWord(word, "QD");
  std::size_t at = 0;
  do {
    const std::size_t n = std::min<std::size_t>(2, entries.size() - at);
    const bool last = at + n >= entries.size();
    Begin(update ? "YN" : word, last && final ? 0 : 1);
    if (update)
      Field("DS");
    Field(Trimmed(destination));
    if (combined) {
      Number(destinationMask, 8);
    } else {
      Number(static_cast<std::uint32_t>(n), 2);
    }
    for (std::size_t i = at; i < at + n; ++i) {
      const StatusEntry& e = entries[i];
      Letter(protectLetter(e.status));
      Field("N");
      Field(confirmed(e.status) || alwaysName ? Trimmed(e.sourceName) : std::string_view("NO_XPT"));
      Number(e.mask, 8);
      Field((e.status & kProtected) != 0 ? Trimmed(e.protector) : std::string_view());
      Field({});  // the chop field, always empty
    }
    Finish();
    at += n;
  } while (at < entries.size());
}

void NpReplyWriter::StatusByIndex(const char* word, bool update, std::uint16_t destination,
                                  std::span<const StatusEntry> entries, bool final) {
  const bool marksUnconfirmed = !sameWord(word, "QJ");
  std::size_t at = 0;
  do {
    const std::size_t n = std::min<std::size_t>(2, entries.size() - at);
    const bool last = at + n >= entries.size();
    Begin(update ? "YN" : word, last && final ? 0 : 1);
    if (update)
      Field("DJ");
    Number(destination, 4);
    Number(static_cast<std::uint32_t>(n), 2);
    for (std::size_t i = at; i < at + n; ++i) {
      const StatusEntry& e = entries[i];
      Letter(protectLetter(e.status));
      Field("N");
      Number(confirmed(e.status) || !marksUnconfirmed ? e.source : kNoCrosspoint, 4);
      Number(e.mask, 8);
      Field((e.status & kProtected) != 0 ? Trimmed(e.protector) : std::string_view());
    }
    Finish();
    at += n;
  } while (at < entries.size());
}

void NpReplyWriter::StatusOnLevel(const char* word, std::uint16_t destination, std::uint16_t level,
                                  const StatusEntry& entry) {
  Begin(word, 0);
  Number(destination, 4);
  Number(level, 4);
  Letter(protectLetter(entry.status));
  Field("N");
  if (confirmed(entry.status)) {
    Number(entry.source, 4);
  } else if (sameWord(word, "Qi")) {
    Number(kNoCrosspoint, 4);
  } else {
    Field({});
  }
  Finish();
}

}  // namespace rc
