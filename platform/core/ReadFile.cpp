#include "platform/core/ReadFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

bool ReadInputFile(const std::string& path, std::string& out, std::string& problem, size_t limit) {
  out.clear();
  // Non-blocking, so that opening a pipe with no writer does not wait; checked on the open file
  // itself, so that what is read is what was checked.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    problem = std::string("cannot read it: ") + std::strerror(errno);
    return false;
  }
  struct stat st{};
  bool ok = ::fstat(fd, &st) == 0;
  if (!ok) {
    problem = std::string("cannot read it: ") + std::strerror(errno);
  } else if (S_ISDIR(st.st_mode)) {
    problem = "it is a directory, not a file";
    ok = false;
  } else if (!S_ISREG(st.st_mode)) {
    problem = "it is not a regular file";
    ok = false;
  } else if (static_cast<unsigned long long>(st.st_size) > limit) {
    problem = "it is larger than " + std::to_string(limit / (1024 * 1024)) + " MB";
    ok = false;
  }
  if (ok) {
    out.resize(static_cast<size_t>(st.st_size));
    size_t have = 0;
    // A file that grows while it is read stops at the limit.
    while (ok) {
      if (have == out.size()) {
        if (out.size() > limit) {
          problem = "it is larger than " + std::to_string(limit / (1024 * 1024)) + " MB";
          ok = false;
          break;
        }
        out.resize(out.size() + 65536);
      }
      const ssize_t n = ::read(fd, out.data() + have, out.size() - have);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        problem = std::string("cannot read it: ") + std::strerror(errno);
        ok = false;
      } else if (n == 0) {
        break;
      } else {
        have += static_cast<size_t>(n);
      }
    }
    out.resize(ok ? have : 0);
  }
  ::close(fd);
  return ok;
}

}  // namespace platform
