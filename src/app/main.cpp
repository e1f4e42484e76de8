#include "app/COndrelApp.h"

int main(int argc, char** argv) {
  pager::COndrelApp app(argc, argv);
  return app.initInstance();
}
