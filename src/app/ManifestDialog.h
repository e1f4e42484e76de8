#pragma once
// "Order manifest…": the choice of the order manifest the window's WRITEs take their rows from. A
// CSV file in the encoding chosen is checked as a whole over the pages' settings, as pagerctl
// checks it, and its rows are shown with each row's identity and texts exactly as they will be
// written (the preview pagerctl write --dry-run prints) and each row's outcome so far; a manifest
// chosen again shows the rows the log holds written from it. A row not written may be chosen as
// the next.

#include <QDialog>
#include <optional>
#include <string>
#include <string_view>

#include "app/LogChoice.h"
#include "app/OrderManifest.h"
#include "image/PagerSettings.h"
#include "line/RunResume.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace pager {

class StationSource;

// The choices of a manifest's encoding, as pagerctl write --encoding names them; the box takes
// any other name iconv knows too.
inline constexpr std::string_view kManifestEncodings[] = {"UTF-8",  "GB18030", "CP936",  "CP1250",
                                                          "CP1251", "CP1252",  "CP1253", "CP1254",
                                                          "CP1255", "CP1256",  "CP1257", "CP1258"};

// The rows the log shows written from `manifest`; none without a log, or when it cannot tell.
ManifestProgress loggedProgress(const LogChoice& log, const OrderManifest& manifest);

class ManifestDialog final : public QDialog {
 public:
  // Shows the manifest `station` writes from, if any, over the pages' `pages`, in the window's
  // language (Chinese when `chinese`); choosing changes `station`. Files are looked for in `folder`.
  ManifestDialog(StationSource& station, const PagerSettings& pages, LogChoice log, QString folder,
                 bool chinese, QWidget* parent = nullptr);

  // Reads and checks the manifest in `path`, in the encoding the box shows, and shows its rows or
  // why it is refused.
  void readFile(const QString& path);

 private:
  QString text(std::string_view key) const;
  void chooseFile();
  void showRows();
  void showOutcomes();
  // Whether the manifest shown is the one the station writes from.
  bool showsChosen() const;
  void use();
  void useNone();
  void writeSelectedNext();

  StationSource& station_;
  PagerSettings pages_;
  LogChoice log_;
  QString folder_;
  bool chinese_;
  std::optional<OrderManifest> shown_;
  ManifestProgress progress_;  // of the manifest shown, from the log
  QLineEdit* file_ = nullptr;
  QComboBox* encoding_ = nullptr;
  QLabel* state_ = nullptr;
  QTableWidget* rows_ = nullptr;
  QPushButton* use_ = nullptr;
  QPushButton* writeNext_ = nullptr;
};

}  // namespace pager
