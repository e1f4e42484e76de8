#include "labels/OrderReport.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <array>

#include "log/WriteState.h"

namespace pager::labels {

namespace {

const QSizeF kPage(297, 210);  // A4 landscape: every column of a row on one line
constexpr double kMarginMm = 10;
constexpr double kRowMm = 7.2;
constexpr double kFooterMm = 6;

struct Column {
  double leftMm;
  double widthMm;
};
constexpr std::array<Column, 7> kColumns{
    {{0, 22}, {22, 22}, {44, 28}, {72, 72}, {144, 18}, {162, 52}, {214, 63}}};

QString text(const std::string& value) { return QString::fromStdString(value); }

// Proportional for names and outcomes; fixed for the hashes and files. Never a ligature ("ff"),
// which a reader copying a hash or file out of the PDF would not find again.
enum class Face { text, fixed };

QFont reportFont(const PageOutput& output, double heightMm, bool bold, Face face) {
  QFont font(face == Face::fixed ? QStringList{"DejaVu Sans Mono", "Noto Sans Mono CJK SC"}
                                 : QStringList{"DejaVu Sans", "Noto Sans CJK SC"});
  font.setPixelSize(qRound(heightMm * output.pixelsPerMm()));
  font.setStyleStrategy(QFont::PreferNoShaping);
  font.setBold(bold);
  return font;
}

// A page after page of lines, each page numbered at its foot.
class ReportPages {
 public:
  explicit ReportPages(PageOutput& output) : output_(output) {}

  // Room for `heightMm` more on this page, starting the next page when there is none.
  void makeRoom(double heightMm) {
    if (yMm_ + heightMm <= kPage.height() - kMarginMm - kFooterMm) return;
    footer();
    output_.nextPage();
    ++page_;
    yMm_ = kMarginMm;
  }

  void line(const QString& shown, double heightMm, bool bold = false, double leftMm = 0, double widthMm = -1,
            Face face = Face::text) {
    QPainter& painter = output_.painter();
    painter.setFont(reportFont(output_, heightMm * 0.62, bold, face));
    const double width = widthMm < 0 ? kPage.width() - 2 * kMarginMm - leftMm : widthMm;
    const QRectF area = output_.rect(QRectF(kMarginMm + leftMm, yMm_, width, heightMm));
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(shown, Qt::ElideRight, qRound(area.width())));
  }

  void advance(double heightMm) { yMm_ += heightMm; }

  void heading(const QString& shown) {
    makeRoom(3 * kRowMm);
    advance(2);
    line(shown, 7, true);
    advance(7);
  }

  void cells(const std::array<QString, kColumns.size()>& shown, double heightMm, bool bold) {
    for (std::size_t at = 0; at < kColumns.size(); ++at)
      line(shown[at], heightMm, bold && at == 0, kColumns[at].leftMm, kColumns[at].widthMm - 1, Face::fixed);
  }

  void columnNames() {
    cells({"STATE", "ADDRESS 1", "SERIAL", "OUTCOME", "PORT", "STATION", "TIME"}, 5, false);
    advance(5);
  }

  // Two lines of a record: its identity and outcome, then its image hash, backup and source.
  void record(const LogRecord& record) {
    makeRoom(kRowMm);
    const WriteState state = writeState(record);
    const QString station = text(record.host + (record.user.empty() ? "" : " (" + record.user + ")"));
    cells({text(std::string(writeStateName(state))), QString::number(record.address[0]),
           text(record.serialNumber), text(record.outcome), text(record.port), station, text(record.time)},
          4, state != WriteState::written);
    advance(4);
    line(text("SHA-256 " + record.imageSha256 +
              "   backup: " + (record.backup.empty() ? "none" : record.backup) +
              "   source: " + record.source + (record.pool.empty() ? "" : "   pool: " + record.pool)),
         3.2, false, kColumns[1].leftMm, -1, Face::fixed);
    advance(kRowMm - 4);
  }

  void finish() { footer(); }

 private:
  void footer() {
    const double y = yMm_;
    yMm_ = kPage.height() - kMarginMm - kFooterMm + 2;
    line("Page " + QString::number(page_), 4);
    yMm_ = y;
  }

  PageOutput& output_;
  double yMm_ = kMarginMm;
  int page_ = 1;
};

void summary(ReportPages& pages, const ReportHeading& heading, const WriteCounts& counts) {
  pages.line("Order report", 9, true);
  pages.advance(9);
  pages.line(text("Records: " + (heading.filters.empty() ? std::string("the whole log") : heading.filters)),
             5);
  pages.advance(5);
  pages.line(text("Log: " + heading.logName + "   made " + heading.created), 5);
  pages.advance(7);
  pages.line(QString("Written: %1   Failed: %2   Spoiled: %3   Given back: %4")
                 .arg(counts.written)
                 .arg(counts.failed)
                 .arg(counts.spoiled)
                 .arg(counts.givenBack),
             6, true);
  pages.advance(6);
  if (heading.poolRemaining) {
    pages.line(text("Pool " + heading.pool + ": " + std::to_string(*heading.poolRemaining) +
                    " identities remaining"),
               6, true);
    pages.advance(6);
  }
}

}  // namespace

std::string writeOrderReport(ProgrammingLog& log, LogFilter filter, const ReportHeading& heading,
                             const OutputTarget& target) {
  filter.kind = TransferKind::write;
  WriteCounts counts;
  std::size_t total = 0;
  const LogStatus counted = log.forEachRecord(filter, [&](const LogRecord& record) {
    counts.add(record);
    ++total;
    return true;
  });
  if (!counted.ok) return counted.message;
  PageOutput output(target, kPage);
  if (!output.problem().empty()) return output.problem();
  ReportPages pages(output);
  summary(pages, heading, counts);
  // Read as often as the counts were, no further: a record added meanwhile waits for the next report.
  filter.limit = total;
  pages.heading(QString("Take out: %1 failed or spoiled pager%2")
                    .arg(counts.takeOut())
                    .arg(counts.takeOut() == 1 ? "" : "s"));
  if (counts.takeOut() > 0) {
    pages.columnNames();
    const LogStatus listed = log.forEachRecord(filter, [&pages](const LogRecord& record) {
      if (writeState(record) != WriteState::written) pages.record(record);
      return true;
    });
    if (!listed.ok) return listed.message;
  } else {
    pages.line("None: every pager was written.", 5);
    pages.advance(5);
  }
  pages.heading(QString("Every pager: %1").arg(total));
  pages.columnNames();
  const LogStatus listed = log.forEachRecord(filter, [&pages](const LogRecord& record) {
    pages.record(record);
    return true;
  });
  if (!listed.ok) return listed.message;
  pages.finish();
  return output.finish();
}

}  // namespace pager::labels
