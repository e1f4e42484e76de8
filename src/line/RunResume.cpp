#include "line/RunResume.h"

#include <algorithm>
#include <filesystem>

namespace pager {

namespace {

constexpr std::string_view kRowWord = " row ";

// How far back a station's newest WRITE is looked for: a shared log holds every station's, and
// a station that wrote nothing for that long has no series to go on with.
constexpr std::size_t kStationLookBack = 10000;

std::string fileNameOf(std::string_view path) { return std::filesystem::path(path).filename().string(); }

// Whether `source` names row `number` of the manifest `manifestName`.
bool namesRow(std::string_view source, std::string_view manifestName, std::size_t number) {
  const std::string suffix = std::string(kRowWord) + std::to_string(number);
  if (!source.ends_with(suffix)) return false;
  const std::string_view file = source.substr(0, source.size() - suffix.size());
  return file == manifestName || fileNameOf(file) == fileNameOf(manifestName);
}

// A serial number is ten digits, so the later one compares greater as text; none is no bound.
bool notBelow(const Identity& identity, const Identity& bound) {
  return identity.address1 >= bound.address1 && identity.serialNumber >= bound.serialNumber;
}

}  // namespace

std::size_t ManifestProgress::writtenCount() const {
  return static_cast<std::size_t>(std::ranges::count(written, true));
}

ManifestProgress manifestProgress(ProgrammingLog& log, const std::vector<ManifestRow>& rows,
                                  std::string_view manifestName) {
  ManifestProgress progress;
  progress.written.assign(rows.size(), false);
  std::vector<Identity> identities;
  identities.reserve(rows.size());
  for (const ManifestRow& row : rows) identities.push_back(row.identity);
  const LogStatus read =
      log.holdersOfEach(identities, [&](std::size_t index, std::vector<IdentityHolder> holders) {
        progress.written[index] = std::ranges::any_of(holders, [&](const IdentityHolder& holder) {
          return holder.state == IdentityHolder::State::written && holder.record &&
                 namesRow(holder.record->source, manifestName, rows[index].number);
        });
      });
  if (!read.ok) return {false, read.message, std::vector<bool>(rows.size(), false), 0};
  const auto last = std::ranges::find(progress.written.rbegin(), progress.written.rend(), true);
  progress.next = static_cast<std::size_t>(progress.written.rend() - last);
  return progress;
}

std::optional<Identity> seriesResumePoint(ProgrammingLog& log, std::string_view host,
                                          std::string_view imageName, const Identity& pages) {
  LogFilter filter;
  filter.kind = TransferKind::write;
  filter.ok = true;
  filter.newestFirst = true;
  filter.limit = kStationLookBack;
  std::optional<LogRecord> newest;
  const LogStatus read = log.forEachRecord(filter, [&](const LogRecord& record) {
    if (record.host != host) return true;
    newest = record;
    return false;
  });
  if (!read.ok || !newest || newest->source != imageName || !newest->pool.empty()) return std::nullopt;
  const Identity written{newest->address[0], newest->serialNumber};
  if (!notBelow(written, pages)) return std::nullopt;
  return written;
}

}  // namespace pager
