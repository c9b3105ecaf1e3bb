#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/test/TraceRecorder.h"
#include "Orin/TableModel/fixtures/PathFindingFixture.h"

namespace orin::model::test {

// A set with levels VIDEO of MCR and of STUDIO (64 inputs and outputs each) on
// one board, shut down at the end of the test.
class VideoLevelSet : public ::testing::Test {
 protected:
  VideoLevelSet() : doc(Document::Create()) {
    const auto levels = fixtures::AddVideoLevels(*doc, 64);
    mcr = levels.mcr;
    studio = levels.studio;
  }
  ~VideoLevelSet() override {
    int16_t cancel = 0;
    doc->Shutdown(cancel);
  }

  TraceRecorder trace;
  std::shared_ptr<Document> doc;
  RowPtr mcr, studio;
};

}  // namespace orin::model::test
