#include "labels/PageOutput.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace pager::labels {

namespace {

// Fine enough for a Code 128 module of a quarter millimetre to be several dots wide.
constexpr int kResolution = 300;
constexpr double kMmPerInch = 25.4;

QString qtPath(const std::string& name) { return QString::fromStdString(name); }

std::filesystem::path pngPage(const std::filesystem::path& first, int page) {
  if (page == 1) return first;
  std::filesystem::path named = first;
  named.replace_filename(first.stem().string() + "-" + std::to_string(page) + first.extension().string());
  return named;
}

}  // namespace

PageOutput::PageOutput(const OutputTarget& target, QSizeF pageMm) : target_(target) {
  // A page size is upright; a page wider than high is that size turned.
  const bool landscape = pageMm.width() > pageMm.height();
  const QPageSize size(landscape ? pageMm.transposed() : pageMm, QPageSize::Millimeter, {},
                       QPageSize::ExactMatch);
  const QPageLayout layout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                           QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  if (target.kind == OutputTarget::Kind::png) {
    pixelsPerMm_ = kResolution / kMmPerInch;
    image_ = QImage(qRound(pageMm.width() * pixelsPerMm_), qRound(pageMm.height() * pixelsPerMm_),
                    QImage::Format_RGB32);
    image_.setDotsPerMeterX(qRound(pixelsPerMm_ * 1000));
    image_.setDotsPerMeterY(qRound(pixelsPerMm_ * 1000));
    image_.fill(Qt::white);
    painter_.begin(&image_);
  } else if (target.kind == OutputTarget::Kind::pdf) {
    auto writer = std::make_unique<QPdfWriter>(qtPath(target.name));
    writer->setResolution(kResolution);
    writer->setPageLayout(layout);
    writer->setCreator("pagerprog");
    device_ = std::move(writer);
    if (!painter_.begin(device_.get())) problem_ = "cannot write " + target.name;
  } else {
    if (QPrinterInfo::printerInfo(qtPath(target.name)).isNull()) {
      problem_ = "no printer named " + target.name + " (lpstat -p lists the printers)";
      return;
    }
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPrinterName(qtPath(target.name));
    printer->setFullPage(true);
    printer->setPageLayout(layout);
    printer->setDocName("pagerprog labels");
    device_ = std::move(printer);
    if (!painter_.begin(device_.get())) problem_ = "cannot print on " + target.name;
  }
  if (device_) pixelsPerMm_ = device_->logicalDpiX() / kMmPerInch;
  if (problem_.empty()) painter_.setRenderHint(QPainter::Antialiasing, false);
}

PageOutput::~PageOutput() {
  if (painter_.isActive()) painter_.end();
}

QRectF PageOutput::rect(const QRectF& mm) const {
  return {at(mm.left(), mm.top()), QSizeF(mm.width() * pixelsPerMm_, mm.height() * pixelsPerMm_)};
}

std::string PageOutput::savePng() {
  const std::filesystem::path file = pngPage(target_.name, pages_);
  return image_.save(qtPath(file.string()), "PNG") ? std::string() : "cannot write " + file.string();
}

void PageOutput::nextPage() {
  if (target_.kind == OutputTarget::Kind::png) {
    painter_.end();
    if (problem_.empty()) problem_ = savePng();
    image_.fill(Qt::white);
    painter_.begin(&image_);
    painter_.setRenderHint(QPainter::Antialiasing, false);
  } else {
    device_->newPage();
  }
  ++pages_;
}

std::string PageOutput::finish() {
  if (!problem_.empty()) return problem_;
  if (!painter_.end()) return "cannot finish " + target_.name;
  if (target_.kind == OutputTarget::Kind::png) return savePng();
  return {};
}

}  // namespace pager::labels
