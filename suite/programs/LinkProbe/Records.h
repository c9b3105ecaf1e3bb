#pragma once
// What a log window diagnoses and what it found: the selection (an output, a level and an
// input of a panel), one status record per physical hop of the path the router has set up,
// and one event per update (a copy of the selection and its chain of records).

#include <cstdint>
#include <memory>
#include <string>

namespace linkprobe {

class CRecord {
 public:
  virtual ~CRecord() = default;
};

class CSelection final : public CRecord {
 public:
  enum Kind { kInput = 0, kOutput = 1, kLevel = 2 };

  int input = -1;
  int level = -1;
  int output = -1;
  std::string inputName;
  std::string levelName;
  std::string outputName;

  // kind 0 the input, 1 the output, 2 the level; a null name is an empty text; any other
  // kind changes nothing.
  void SetChoice(int kind, int number, const char* name) {
    const std::string text = name ? name : "";
    switch (kind) {
      case kInput: input = number, inputName = text; break;
      case kOutput: output = number, outputName = text; break;
      case kLevel: level = number, levelName = text; break;
      default: break;
    }
  }
  bool complete() const { return input != -1 && level != -1 && output != -1; }
};

class CEvent;

class CStatusRecord final : public CRecord {
 public:
  ~CStatusRecord() override {
    // A long chain is freed one hop at a time, not by recursion.
    auto rest = std::move(next);
    while (rest) rest = std::move(rest->next);
  }

  bool pathFinding = false;  // continues the path of the record before it (a tie-line hop)
  bool statusGood = true;    // false: the router's answer carried the not-valid flag
  std::string title;
  std::string routerName;
  std::int32_t levelNumber = 0;
  std::int16_t physicalInput = 0;
  std::int16_t physicalOutput = 0;
  std::unique_ptr<CStatusRecord> next;  // owned
  CEvent* event = nullptr;              // not owned

  // A new hop after this one, of the same event.
  CStatusRecord& Append() {
    next = std::make_unique<CStatusRecord>();
    next->event = event;
    next->pathFinding = true;
    return *next;
  }
};

class CEvent final : public CRecord {
 public:
  explicit CEvent(const CSelection& s) : selection(s) {}
  CSelection selection;                  // owned copy
  std::unique_ptr<CStatusRecord> first;  // owned chain
};

}  // namespace linkprobe
