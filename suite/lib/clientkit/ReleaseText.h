#pragma once
// The release text of the build, the same in every program of the suite: a label, a colon,
// a blank and the release name. The About dialog and the splash window show what follows
// the colon and the blank; the suite server returns it whole.

#include <string>

namespace suite::clientkit {

// "Release: " followed by the build's version.
std::string ReleaseText();
// The part of a release text after its first colon (beginning with the blank); the whole
// text when it has no colon.
std::string ReleasePart(const std::string& releaseText);

}  // namespace suite::clientkit
