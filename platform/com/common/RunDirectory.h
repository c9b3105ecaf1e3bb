#pragma once
// The run directory of the installation and each server's files in it (socket, locks, log):
// their paths, the directory's and sockets' modes, the local sockets' connect and listen, and
// the peer check of a local connection.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace platform::com {

struct ComSettings;

// The run directory of the installation root ($CORVANE_ROOT/run) and the files of each
// server in it, named by the server's AppID in upper case:
//   {appid}.sock   the server's socket      {appid}.lock   held by the running server
//   {appid}.start  taken by a starting client   {appid}.log    the server's output
namespace run {

std::filesystem::path directory();
std::filesystem::path socketPath(const std::string& appId);
std::filesystem::path instanceLockPath(const std::string& appId);
std::filesystem::path startLockPath(const std::string& appId);
std::filesystem::path logPath(const std::string& appId);

// The environment variable in which a client that starts a server names itself (its process
// id): the server waits for that client only while it lives.
inline constexpr const char* kStarterVariable = "CORVANE_STARTER_PID";

// Creates the directory when missing and gives it mode 0700, or 0770 with the
// set-group bit and that group when the settings name one. Throws ComError(E_ACCESSDENIED)
// when the group is unknown or the directory cannot be made or set.
void prepare(const ComSettings& settings);
// Mode of the sockets: 0600, or 0660 with a group.
mode_t socketMode(const ComSettings& settings);
// Prepares the run directory and its folder `name` (messages/, programs/) with the same
// mode and group; the folder's path.
std::filesystem::path prepareFolder(const ComSettings& settings, const std::string& name);

// Connects to a Unix socket; the open descriptor, or -1 with errno set. A path longer
// than a socket address allows is reached through its directory's descriptor.
int connectUnix(const std::filesystem::path& path);
// Binds and listens on a Unix socket with the given mode (set from the start, so that no
// one connects before it applies); its file appears at `path` only once it listens, so a
// client that finds the file can connect. A file already at `path` is left and the call fails
// (EADDRINUSE). A datagram socket (`type` SOCK_DGRAM) is only bound. Throws std::system_error.
int listenUnix(const std::filesystem::path& path, mode_t mode, int type = 0);
// Sends one datagram to the Unix datagram socket at `path` without waiting; 0, or the errno.
int sendDatagram(const std::filesystem::path& path, const void* data, std::size_t size);

// True when a peer of user `uid` may reach the servers: this process's own user, or a
// member of the settings' group.
bool peerAllowed(uid_t uid, const ComSettings& settings);
// The same for a server run by user `owner`: whether it lets user `uid` in.
bool peerAllowed(uid_t uid, uid_t owner, const ComSettings& settings);

}  // namespace run
}  // namespace platform::com
