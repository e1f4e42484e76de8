#pragma once
// One running copy per user: a lock file in the user's runtime folder. Taking it is one
// atomic step (create-exclusive plus a file lock); a lock left by a copy that died is taken over,
// and nothing remains once no copy runs.

#include <QString>
#include <memory>

class QLockFile;

namespace pager {

class SingleInstance {
 public:
  // The lock of this program in the user's runtime folder.
  SingleInstance();
  explicit SingleInstance(const QString& lockPath);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // True when this copy is now the running one; false when another copy holds the lock.
  bool acquire();

  static QString defaultLockPath();

 private:
  std::unique_ptr<QLockFile> lock_;
};

// The box a refused copy shows before it ends: no owner, caption "Message", warning icon.
void showAlreadyRunning();

}  // namespace pager
