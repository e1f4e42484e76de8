#pragma once
// The application: one copy at a time, the main window run modally, the end of the program
// when it closes.

#include <QApplication>
#include <memory>

namespace pager {

class DeviceLibrary;
struct AppOptions;

class Application : public QApplication {
 public:
  Application(int& argc, char** argv);

  // The start entry; returns the process's exit code.
  int initInstance();

 private:
  int runWindow(DeviceLibrary& library, const AppOptions& options);
};

}  // namespace pager
