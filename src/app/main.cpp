#include <cstdio>
#include <cstring>

#include "app/AppOptions.h"
#include "app/Application.h"
#include "version/Version.h"

int main(int argc, char** argv) {
  // Help and version need no display, so they are answered before the application object exists.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(qPrintable(pager::appHelpText()), stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("pagerprog %s\n", pager::kVersion);
      return 0;
    }
  }
  pager::Application app(argc, argv);
  return app.initInstance();
}
