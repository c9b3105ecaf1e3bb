// The five router soft panels on STUDIO's routing board (tests/suite/StudioBoardFixture.h), each
// started on STUDIO's soft-panel sets (SOFTIN, SOFTOUT, SOFTLVL) as its program starts it. What
// each panel shows on its category buttons, and on its entry buttons after a click on each
// category button, is read against STUDIO's set files themselves: the category sets that the
// input and output sets name in their side file, and the entries of each category.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "suite/programs/panels/CopyPanel/SPCopyForm.h"
#include "suite/programs/panels/DestPanel/SPDESTForm.h"
#include "suite/programs/panels/GridPanel/SPGridForm.h"
#include "suite/programs/panels/TwinPanel/SPTwinForm.h"
#include "suite/programs/panels/WidePanel/WidePanelStart.h"
#include "suite/programs/panels/testing/PanelProgramFixture.h"
#include "tests/suite/StudioBoardFixture.h"

namespace suite::testing {
namespace {

namespace fs = std::filesystem;
using panels::ButtonArray;

// One side of a panel as the operator sees it: each category button's caption with the entry
// captions a click on it shows, in button order. A panel without category buttons shows one
// group without a caption: its flat list of entries.
using Group = std::pair<std::string, std::vector<std::string>>;
using Side = std::vector<Group>;

struct Shown {
  Side sources, destinations;
};

// The lines of a set file, without their line ends.
std::vector<std::string> Lines(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string Trimmed(std::string text) {
  text.erase(0, text.find_first_not_of(' '));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// A fixed-width field of a set file's line (columns as the set files lay them out).
std::string Field(const std::string& line, std::size_t at, std::size_t width) {
  return at < line.size() ? line.substr(at, width) : std::string();
}

// What a panel must show for one of STUDIO's input or output sets (`member`, e.g. "SOFTIN.ist"):
// the categories of the category set its side file names that hold entries, in category
// order, each with its entries in entry order; flat, the same entries as one group.
Side Expected(const fs::path& set, const std::string& member, bool flat) {
  const fs::path folder = set / member;
  const std::vector<std::string> side = Lines(folder / "cat_name");
  EXPECT_FALSE(side.empty()) << folder;
  const std::string categorySet = side.empty() ? "" : Trimmed(Field(side[0], 0, 8));
  // The category set's lines, one name a line from category 0 on.
  const std::vector<std::string> names = Lines(set / (categorySet + ".cat") / (categorySet + ".cat"));
  EXPECT_FALSE(names.empty()) << categorySet;
  // Category (columns 0-7), entry (12-16), name (17-24).
  std::map<int, std::map<int, std::string>> entries;
  for (const std::string& line : Lines(folder / member))
    if (!Trimmed(line).empty())
      entries[std::stoi(Field(line, 0, 8))][std::stoi(Field(line, 12, 5))] = N(Trimmed(Field(line, 17, 8)));
  Side expected;
  for (const auto& [category, inCategory] : entries) {
    EXPECT_LT(category, static_cast<int>(names.size())) << member << ": category " << category;
    if (flat && expected.empty())
      expected.push_back({"", {}});
    if (!flat)
      expected.push_back({N(Trimmed(category < static_cast<int>(names.size()) ? names[category] : "")), {}});
    for (const auto& [entry, name] : inCategory) expected.back().second.push_back(name);
  }
  return expected;
}

std::vector<std::string> VisibleCaptions(const ButtonArray& buttons) {
  std::vector<std::string> captions;
  for (const auto& b : buttons)
    if (b->Visible())
      captions.push_back(b->Caption());
  return captions;
}

// Clicks each visible category button in turn and reads the entry buttons it opens.
Side ReadCategories(const ButtonArray& categories, const ButtonArray& entries,
                    const std::function<void()>& before = {}) {
  Side side;
  for (const auto& c : categories) {
    if (!c->Visible())
      continue;
    if (before)
      before();
    c->click();
    side.push_back({c->Caption(), VisibleCaptions(entries)});
  }
  return side;
}

Side Flat(const ButtonArray& entries) {
  return {{"", VisibleCaptions(entries)}};
}

std::string Show(const Side& side) {
  std::string text;
  for (const auto& [category, entries] : side) {
    text += "  [" + category + "]";
    for (const auto& e : entries) text += " '" + e + "'";
    text += "\n";
  }
  return text;
}

class SoftPanelsOnStudio : public StudioBoardFixture {
 protected:
  void TearDown() override {
    end_();
    StudioBoardFixture::TearDown();
  }
  // Starts the panel program of window type W as its program starts it, and reads what it shows.
  template <class W, class P = panels::PanelProgram<W>, class... A>
  Shown up(const std::function<Shown(W&)>& read, A... startArguments) {
    end_();
    auto program = std::make_shared<P>(
        folder_, launcher_, [this] { ++ended_; }, startArguments...);
    end_ = [program] { program->panel.Unload(); };
    EXPECT_TRUE(program->Start());
    return read(program->panel);
  }
  std::function<void()> end_ = [] {};
  int ended_ = 0;
};

TEST_F(SoftPanelsOnStudio, EveryPanelLabelsItsCategoryAndEntryButtonsAsTheSetsCategorySetsGiveThem) {
  chooseSoftPanelSets();
  ASSERT_FALSE(HasFatalFailure());
  const fs::path set = root_ / "studio" / "Config" / "STUDIO";

  struct Case {
    const char* panel;
    // Whether the panel shows its sources or its destinations as one flat list.
    bool flatSources, flatDestinations;
    std::function<Shown()> read;
  };
  const Case cases[] = {
      {"WidePanel", false, false,
       [&] {
         return up<panels::PCLEVELForm, panels::WidePanelProgram>(std::function([](panels::PCLEVELForm& w) {
           Shown s;
           w.ChangeSrcBtn.click();
           s.sources = ReadCategories(w.catBtn, w.deviceBtn);
           w.ChangeDstBtn.click();
           s.destinations = ReadCategories(w.catBtn, w.deviceBtn);
           return s;
         }));
       }},
      {"TwinPanel", true, true,
       [&] {
         return up<panels::SPTwinForm>(std::function([](panels::SPTwinForm& w) {
           return Shown{Flat(w.srcBtn), Flat(w.dstBtn)};
         }));
       }},
      {"GridPanel", false, false,
       [&] {
         return up<panels::SPGridForm>(
             std::function([](panels::SPGridForm& w) {
               return Shown{ReadCategories(w.SrcCatBtn, w.SrcBtn), ReadCategories(w.DstCatBtn, w.DstBtn)};
             }),
             std::int16_t{panels::SPGridForm::kPage});
       }},
      {"DestPanel", false, false,
       [&] {
         return up<panels::SPDESTForm>(std::function([](panels::SPDESTForm& w) {
           Shown s;
           s.sources = ReadCategories(w.catBtn, w.deviceBtn, [&] { w.ChangeSrcBtn.click(); });
           s.destinations = ReadCategories(w.catBtn, w.deviceBtn, [&] { w.ChangeDstBtn.click(); });
           return s;
         }));
       }},
      {"CopyPanel", false, true,
       [&] {
         return up<panels::SPCopyForm>(std::function([](panels::SPCopyForm& w) {
           return Shown{ReadCategories(w.SrcCatBtn, w.SrcBtn), Flat(w.DestBtn)};
         }));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    const Side sources = Expected(set, "SOFTIN.ist", c.flatSources);
    const Side destinations = Expected(set, "SOFTOUT.ost", c.flatDestinations);
    const Shown shown = c.read();
    EXPECT_EQ(shown.sources, sources) << "shown:\n" << Show(shown.sources) << "the set:\n" << Show(sources);
    EXPECT_EQ(shown.destinations, destinations) << "shown:\n"
                                                << Show(shown.destinations) << "the set:\n"
                                                << Show(destinations);
  }
  // The set's own names, so that the table above reads what it should.
  ASSERT_EQ(Expected(set, "SOFTIN.ist", false).size(), 3u);
  EXPECT_EQ(Expected(set, "SOFTIN.ist", false)[1], Group(N("MACHINES"), {N("VTR 1")}));
  EXPECT_EQ(Expected(set, "SOFTOUT.ost", false)[0].first, N("MONITORS"));
  EXPECT_EQ(ended_, 0);
}

}  // namespace
}  // namespace suite::testing
