#include "app/SingleInstance.h"

#include <QDir>
#include <QLockFile>
#include <QMessageBox>
#include <QStandardPaths>

namespace pager {

SingleInstance::SingleInstance() : SingleInstance(defaultLockPath()) {}

SingleInstance::SingleInstance(const QString& lockPath) : lock_(std::make_unique<QLockFile>(lockPath)) {
  // Staleness by age would let a second copy break the lock of a first that has simply run long;
  // a dead owner is recognised by its process id and by the file lock it no longer holds.
  lock_->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire() { return lock_->tryLock(0); }

QString SingleInstance::defaultLockPath() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return folder + QStringLiteral("/pagerprog.lock");
}

void showAlreadyRunning() {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Message"),
                  QStringLiteral("Programmer already run\uFF0CCannot repeat run it\uFF01"), QMessageBox::Ok);
  box.exec();
}

}  // namespace pager
