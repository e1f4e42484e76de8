#pragma once
// Asks where labels or a report go: a PDF or PNG file, or one of the printers the system knows
// (CUPS, through Qt Print Support); for labels also the layout, a roll or A4 sheets.

#include <QDialog>
#include <filesystem>
#include <optional>

#include "app/LabelOutput.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace pager {

class LabelOutputDialog final : public QDialog {
 public:
  enum class Content { labels, report };
  // The file dialog of "Browse…" starts in `folder`.
  LabelOutputDialog(Content content, std::filesystem::path folder, bool chinese, QWidget* parent = nullptr);

  // The output chosen; nothing for Cancel.
  static std::optional<LabelOutput> ask(Content content, const std::filesystem::path& folder, bool chinese,
                                        QWidget* parent);

  LabelOutput chosen() const;
  void accept() override;

 private:
  QString text(std::string_view key) const;
  void browse();

  std::filesystem::path folder_;
  bool chinese_;
  QRadioButton* toFile_ = nullptr;
  QRadioButton* toPrinter_ = nullptr;
  QLineEdit* file_ = nullptr;
  QComboBox* printer_ = nullptr;
  QComboBox* layout_ = nullptr;
  QLabel* problem_ = nullptr;
};

}  // namespace pager
