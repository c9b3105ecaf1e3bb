#pragma once
// chronyd serving its own clock on 127.0.0.1:123 inside a network namespace of this test,
// and a guard that moves the calling thread into that namespace (sockets it opens then
// live there). The namespace has no name: a holder process keeps it until the peer goes.

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace rc::test {

class ChronyPeer {
 public:
  // False when namespaces cannot be made here; `why` says why.
  bool Create(const std::filesystem::path& dir, std::string& why) {
    dir_ = dir;
    if (access("/usr/sbin/chronyd", X_OK) != 0) {
      why = "chronyd is not installed";
      return false;
    }
    int ready[2];
    if (pipe(ready) != 0) return false;
    holder_ = fork();
    if (holder_ == 0) {
      char ok = 0;
      if (unshare(CLONE_NEWNET) == 0) {
        int fd = socket(AF_INET, SOCK_DGRAM, 0);
        ifreq request{};
        std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
        ok = fd >= 0 && ioctl(fd, SIOCGIFFLAGS, &request) == 0 && (request.ifr_flags |= IFF_UP) &&
             ioctl(fd, SIOCSIFFLAGS, &request) == 0;
      }
      (void)!write(ready[1], &ok, 1);
      pause();
      _exit(0);
    }
    close(ready[1]);
    char ok = 0;
    (void)!read(ready[0], &ok, 1);
    close(ready[0]);
    if (!ok) {
      why = "network namespaces cannot be created here";
      return false;
    }
    ns_ = open(("/proc/" + std::to_string(holder_) + "/ns/net").c_str(), O_RDONLY | O_CLOEXEC);
    return ns_ >= 0;
  }

  // Starts chronyd; `synchronised` makes it serve its local clock as stratum 8, otherwise it
  // answers that it is not synchronised.
  void Start(bool synchronised) {
    const auto conf = dir_ / "chrony.conf";
    std::ofstream(conf) << "port 123\nbindaddress 127.0.0.1\nallow 127.0.0.1\ncmdport 0\n"
                        << "pidfile " << (dir_ / "chronyd.pid").string() << "\n"
                        << (synchronised ? "local stratum 8\n" : "");
    chronyd_ = fork();
    if (chronyd_ == 0) {
      if (setns(ns_, CLONE_NEWNET) != 0) _exit(127);
      const int log = open((dir_ / "chronyd.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      dup2(log, 2);
      execl("/usr/sbin/chronyd", "chronyd", "-d", "-x", "-u", "root", "-F", "0", "-f", conf.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
  }

  void Stop() {
    if (chronyd_ > 0) {
      kill(chronyd_, SIGTERM);
      waitpid(chronyd_, nullptr, 0);
      chronyd_ = -1;
    }
  }

  int Namespace() const { return ns_; }

  ~ChronyPeer() {
    Stop();
    if (ns_ >= 0) close(ns_);
    if (holder_ > 0) {
      kill(holder_, SIGTERM);
      waitpid(holder_, nullptr, 0);
    }
  }

 private:
  std::filesystem::path dir_;
  pid_t holder_ = -1;
  pid_t chronyd_ = -1;
  int ns_ = -1;
};

// Moves the calling thread into a network namespace for its life.
class InNamespace {
 public:
  explicit InNamespace(int ns) : home_(open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC)) {
    entered_ = setns(ns, CLONE_NEWNET) == 0;
  }
  ~InNamespace() {
    if (entered_) setns(home_, CLONE_NEWNET);
    close(home_);
  }
  bool Entered() const { return entered_; }

 private:
  int home_;
  bool entered_ = false;
};

}  // namespace rc::test
