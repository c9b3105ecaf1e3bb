#pragma once

#include <sys/types.h>

#include <string>

namespace platform::sys {

// Whether an open beneath a folder may follow the links it meets inside the folder.
enum class Links { kRefused, kFollowedInside };

// Opens `path` (relative, '/' separators; "" for `dir` itself) beneath the folder `dir`: the
// kernel refuses a step out of the folder (EXDEV) and a magic link, and with Links::kRefused
// any link on the way or at the end (ELOOP), so a link planted after a look at the name leads
// nowhere. The descriptor is close-on-exec; -1 with errno on failure.
int OpenBeneath(int dir, const std::string& path, int flags, mode_t mode, Links links);

// Keeps the descriptor `fd`, opened with O_NONBLOCK so that a named pipe could not hold the
// open, only when it is a plain file, and makes it blocking again unless `blocking` is false.
// Anything else is closed: -1 with errno EISDIR for a folder, EINVAL for a pipe, a device or a
// socket, or the errno of the check. The type is read on the open descriptor, so nothing
// swapped in after a look at the name gets past.
int KeepPlainFile(int fd, bool blocking);

}  // namespace platform::sys
