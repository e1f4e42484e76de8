#include "labels/PagerLabel.h"

#include <QFontMetricsF>
#include <algorithm>

#include "labels/Code128Symbol.h"
#include "labels/QrSymbol.h"

namespace pager::labels {

namespace {

constexpr double kGapMm = 1.2;

struct TextLine {
  QString text;
  double heightMm;
  bool bold;
};

std::vector<TextLine> textLines(const LogRecord& record, LabelLanguage language) {
  const LabelCaptions& captions = labelCaptions(language);
  const bool fromPool = !record.pool.empty();
  const QString source = QString::fromStdString(fromPool ? record.pool : record.source);
  return {{captions.address + "  " + QString::number(record.address[0]), 1.0, true},
          {captions.serial + "  " + QString::fromStdString(record.serialNumber), 0.75, false},
          {(fromPool ? captions.pool : captions.source) + "  " + source, 0.75, false},
          {captions.date + "  " + QString::fromStdString(record.time.substr(0, 10)), 0.75, false}};
}

// About two thirds of its line high, smaller when the line would not fit across: address 1 and the
// serial number are never cut.
QFont fittedFont(const TextLine& line, const QRectF& lineRect, LabelLanguage language) {
  const int pixels = std::max(1, qRound(lineRect.height() * 0.68));
  QFont font = labelFont(language, pixels, line.bold);
  const double width = QFontMetricsF(font).horizontalAdvance(line.text);
  if (width > lineRect.width())
    font.setPixelSize(std::max(1, static_cast<int>(pixels * lineRect.width() / width)));
  return font;
}

// The lines share the text's height by their weights, each font about two thirds of its line.
void paintText(PageOutput& output, const QRectF& areaMm, const LogRecord& record, LabelLanguage language) {
  const std::vector<TextLine> lines = textLines(record, language);
  double weights = 0;
  for (const TextLine& line : lines) weights += line.heightMm;
  QPainter& painter = output.painter();
  double top = areaMm.top();
  for (const TextLine& line : lines) {
    const double lineMm = areaMm.height() * line.heightMm / weights;
    const QRectF lineRect = output.rect(QRectF(areaMm.left(), top, areaMm.width(), lineMm));
    painter.setFont(fittedFont(line, lineRect, language));
    painter.drawText(lineRect, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(line.text, Qt::ElideMiddle, qRound(lineRect.width())));
    top += lineMm;
  }
}

}  // namespace

std::string paintPagerLabel(PageOutput& output, const QRectF& areaMm, const LogRecord& record,
                            LabelLanguage language, double marginMm) {
  const std::optional<Symbol> qr = qrSymbol(identityCode(record));
  if (!qr) return "the identity of serial number " + record.serialNumber + " does not fit a QR code";
  const std::optional<Symbol> bars = code128Symbol(record.serialNumber);
  if (!bars) return "serial number " + record.serialNumber + " cannot be a Code 128";
  const QRectF inner = areaMm.adjusted(marginMm, marginMm, -marginMm, -marginMm);
  const double barsMm = inner.height() * 0.24;
  const double topMm = inner.height() - barsMm - kGapMm;
  const double qrMm = std::min(topMm, inner.width() * 0.45);
  QPainter& painter = output.painter();
  painter.save();
  painter.setPen(Qt::black);
  paintText(output, QRectF(inner.left(), inner.top(), inner.width() - qrMm - kGapMm, topMm), record,
            language);
  paintSymbol(painter, output.rect(QRectF(inner.right() - qrMm, inner.top(), qrMm, qrMm)), *qr);
  paintSymbol(painter, output.rect(QRectF(inner.left(), inner.bottom() - barsMm, inner.width(), barsMm)),
              *bars);
  painter.restore();
  return {};
}

}  // namespace pager::labels
