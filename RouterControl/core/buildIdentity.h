#pragma once
// The build identity of the control processor program, fixed when the build was configured:
// the version text, the date of the build, the account and the host that made it, and the
// source revision it was made from ("unknown" outside a checkout). versionShow, the board
// information and the persistent status all read these, so a new program counts as changed.

namespace rc {

extern const char prettyVersion[];
extern const char creationDate[];
extern const char creationAuthor[];
extern const char creationHost[];
extern const char cvsTagUsed[];

}  // namespace rc
