#pragma once
// Pages drawn in millimetres, into a PDF file, PNG files or a printer that CUPS knows by name. A
// PNG file holds one page: the second page goes to NAME-2.png beside NAME.png, and so on.

#include <QImage>
#include <QPainter>
#include <QSizeF>
#include <filesystem>
#include <memory>
#include <string>

#include "labeljobs/OutputTarget.h"

class QPagedPaintDevice;

namespace pager::labels {

class PageOutput {
 public:
  // Opens `target` for pages of `pageMm`; problem() says why it could not.
  PageOutput(const OutputTarget& target, QSizeF pageMm);
  ~PageOutput();
  PageOutput(const PageOutput&) = delete;
  PageOutput& operator=(const PageOutput&) = delete;

  const std::string& problem() const { return problem_; }
  QPainter& painter() { return painter_; }
  double pixelsPerMm() const { return pixelsPerMm_; }
  QPointF at(double xMm, double yMm) const { return {xMm * pixelsPerMm_, yMm * pixelsPerMm_}; }
  QRectF rect(const QRectF& mm) const;

  void nextPage();
  // Ends the last page; empty when every page went out, else why not, naming the file or printer.
  std::string finish();

 private:
  std::string savePng();

  OutputTarget target_;
  std::unique_ptr<QPagedPaintDevice> device_;
  QImage image_;
  int pages_ = 1;
  QPainter painter_;
  double pixelsPerMm_ = 0;
  std::string problem_;
};

}  // namespace pager::labels
