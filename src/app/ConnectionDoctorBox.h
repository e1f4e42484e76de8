#pragma once
// "Why is no programmer found?": the connection doctor's findings, as pagerctl doctor prints them,
// in a read-only text whose fixes can be selected and copied, and its last line: which programmer
// opens, or how many problems stand in the way. The examination opens the device library, which
// may take a while, so it runs on a thread of its own and the window goes on meanwhile.

#include <QDialog>
#include <thread>

class QLabel;
class QPlainTextEdit;

namespace pager {

class DeviceLibrary;
struct DoctorReport;

class ConnectionDoctorBox : public QDialog {
 public:
  // The findings are the core's, in English; the box's own texts are in the window's language.
  ConnectionDoctorBox(DeviceLibrary& library, bool chinese, QWidget* parent = nullptr);
  ~ConnectionDoctorBox() override;

  // Until the examination has ended and its findings are shown.
  void waitForFindings();
  QString findings() const;
  QString lastLine() const;

 private:
  void showReport(const DoctorReport& report);
  void copy();

  QPlainTextEdit* findings_ = nullptr;
  QLabel* lastLine_ = nullptr;
  std::thread examination_;
};

}  // namespace pager
