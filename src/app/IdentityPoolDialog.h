#pragma once
// "Identity pool…": the pools of the window's programming log, the state of the one chosen in the
// list, and the choice of the pool the window's WRITEs take their identities from. The log is only
// read, so a read-only log shows too; one that cannot be read is said in the dialog.

#include <QDialog>
#include <memory>
#include <string>
#include <string_view>

#include "log/ProgrammingLog.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace pager {

class IdentityPoolDialog final : public QDialog {
 public:
  // The pools of the log at `location` (openProgrammingLog), in the window's language (Chinese
  // when `chinese`); `pool` is the one the window uses now, "" for none, and is chosen in the list.
  IdentityPoolDialog(const std::string& location, std::string pool, bool chinese, QWidget* parent = nullptr);
  ~IdentityPoolDialog() override;

  // Once accepted: the pool the technician chose, "" for none ("No pool").
  const std::string& pool() const { return pool_; }

 private:
  QString text(std::string_view key) const;
  void listPools();
  // The state of the pool chosen in the list, as the log holds it now.
  void showPool();
  void use(std::string pool);

  std::unique_ptr<ProgrammingLog> log_;
  std::string pool_;
  bool chinese_;
  QListWidget* pools_ = nullptr;
  QLabel* state_ = nullptr;
  QLabel* chosen_ = nullptr;
  QPushButton* use_ = nullptr;
};

}  // namespace pager
