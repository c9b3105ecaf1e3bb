#pragma once
// The base of every suite component and the convention of its methods.
//
// A component lives on its server's loop. A method whose check fails answers E_FAIL with
// the failure text in its reply (the client's proxy hands it out once) and starts an
// error record of the text; a text set outside any call (a completion reported later)
// is kept by the component and handed out once through ICvErrorInfo::GetErrorInfo.

#include <capnp/schema.h>
#include <kj/async.h>

#include <optional>
#include <string>

#include "platform/com/common/Log.h"
#include "platform/com/server/Server.h"
#include "suite/lib/common/ErrorRecord.h"
#include "suite/lib/failure/Failure.h"
#include "suite/schema/errorinfo.capnp.h"

namespace suite::common {

// Every suite component is also a platform::com::Component (see CvComponent).
class CUnknown {
 public:
  CUnknown() = default;
  virtual ~CUnknown() = default;
  CUnknown(const CUnknown&) = delete;
  CUnknown& operator=(const CUnknown&) = delete;

  // Called once right after creation; a failure aborts the creation.
  virtual platform::com::HRESULT Initialize() { return platform::com::S_OK; }
  // Called after Initialize by a creation on the server's loop, for a component whose
  // creation waits (for the set lock, say) while the loop serves others: the failure text
  // that ends the creation, or an empty text.
  virtual kj::Promise<std::string> InitializeOnLoop() { return std::string(); }
  // The component's final release: its class's destructor does what it asks (the loop
  // destroys a component when its last reference goes).

  // Keeps `text` for GetErrorInfo (replacing an earlier one) and starts its error record;
  // the promise answers whether the record was written.
  kj::Promise<bool> SetErrorText(std::string text);
  // The kept text, once; nothing when there is none.
  std::optional<std::string> TakeErrorText();
  bool HasErrorText() const { return errorText_.has_value(); }

 private:
  std::optional<std::string> errorText_;
};

// Answers ICvErrorInfo::GetErrorInfo from the component's kept text.
void AnswerErrorInfo(CUnknown& component, schema::ICvErrorInfo::GetErrorInfoResults::Builder results);

// Runs the body of a component method: a thrown failure text ends the call with E_FAIL
// and the text in the reply and starts the text's error record.
template <typename Results, typename Body>
void Answer(Results results, Body&& body) {
  try {
    body();
    platform::com::setStatus(results.initStatus(), platform::com::S_OK);
  } catch (const FailureText& e) {
    platform::com::setStatus(results.initStatus(), platform::com::E_FAIL, e.what());
    ReportFailure(e.what());
  }
}

// A component serving interface I, which derives from ICvErrorInfo: it answers I,
// ICvErrorInfo and Unknown (and the interfaces between, when I derives further).
template <typename I>
class CvComponent : public platform::com::ComponentOf<I>, public CUnknown {
 public:
  static bool answers(std::uint64_t iid) {
    return platform::com::ComponentOf<I>::answers(iid) || iid == capnp::typeId<schema::ICvErrorInfo>() ||
           capnp::Schema::from<I>().findSuperclass(iid) != nullptr;
  }
  bool answersInterface(std::uint64_t iid) const override { return answers(iid); }
  kj::Promise<void> getErrorInfo(typename schema::ICvErrorInfo::Server::GetErrorInfoContext context) override {
    AnswerErrorInfo(*this, context.getResults());
    return kj::READY_NOW;
  }
};

}  // namespace suite::common
