#pragma once
// A TFTP server of this machine (in.tftpd) on a loopback port, serving and accepting
// files in one folder, for the tests of the transfers. It runs only for root, where
// in.tftpd is installed; Port is 0 otherwise.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "RouterControl/core/testing/loopbackPort.h"

namespace rc::test {

class TftpServer {
 public:
  explicit TftpServer(const std::filesystem::path& root) {
    if (::geteuid() != 0 || !std::filesystem::exists("/usr/sbin/in.tftpd")) return;
    // The server takes its bound socket as standard input, as under inetd: it answers
    // from the first request on, with no wait for it to start listening.
    int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    port_ = BindLoopback(socket);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(socket, STDIN_FILENO);
      ::execl("/usr/sbin/in.tftpd", "in.tftpd", "-s", "-c", "-u", "root", root.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(socket);
  }
  ~TftpServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  int Port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace rc::test
