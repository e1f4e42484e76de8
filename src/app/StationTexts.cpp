/*
 * Puts the identity source and a pager's outcome into words for the window. The sentences come
 * mostly from windowText in the chosen language, with names and messages converted from UTF-8 and
 * filled into their placeholders. An empty result means there is nothing to say.
 */
#include "app/StationTexts.h"

#include <QStringList>

#include "app/Captions.h"
#include "line/HolderText.h"
#include "log/TransferRecord.h"

namespace pager {

namespace {

QString fromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

const QString kSeparator = QStringLiteral(" – ");

// Reads outcome.refusal without a check, so the caller must know it is set, as rowReason does.
QString refusalReason(const PagerOutcome& outcome, bool chinese) {
  const PagerRefusal& refusal = *outcome.refusal;
  switch (refusal.reason) {
    case PagerRefusal::Reason::held:
      return windowText("rowHeld", chinese);
    case PagerRefusal::Reason::beingWritten: {
      QStringList holders;
      for (const IdentityHolder& holder : refusal.holders)
        holders << fromUtf8(holderDescription(holder, outcome.turn.identity(), true));
      return windowText("identityBeingWritten", chinese).arg(holders.join(QStringLiteral("; ")));
    }
    case PagerRefusal::Reason::reservationFailed:
      return windowText("identityNotReserved", chinese).arg(fromUtf8(refusal.message));
    case PagerRefusal::Reason::backupNotSaved:
      return windowText("backupNotSaved", chinese).arg(fromUtf8(refusal.message));
    case PagerRefusal::Reason::poolGaveNone:
      // Both values go into one arg call, so a percent sequence in the pool's name is not taken
      // for the message's placeholder.
      return windowText("poolOutOfReach", chinese)
          .arg(fromUtf8(outcome.turn.pool), fromUtf8(refusal.take.message));
    case PagerRefusal::Reason::backupLinkFailed:
    case PagerRefusal::Reason::serialNotRead:
      break;
  }
  return windowText("rowNotReached", chinese);
}

}  // namespace

QString stationCaption(const StationSource& station, bool chinese) {
  switch (station.kind()) {
    case StationSource::Kind::pool:
      return kSeparator + windowText("captionPool", chinese).arg(fromUtf8(station.pool()));
    case StationSource::Kind::manifest: {
      const OrderManifest& manifest = *station.manifest();
      const QString name = fromUtf8(manifest.fileName());
      // This must be asked before the row is read: once all rows are written, nextRow() equals the
      // row count and indexes past the end.
      if (station.usedUp())
        return kSeparator + windowText("captionManifestDone", chinese).arg(name).arg(manifest.rows.size());
      return kSeparator + windowText("captionManifest", chinese)
                              .arg(name)
                              .arg(manifest.rows[station.nextRow()].number)
                              .arg(manifest.rows.size());
    }
    case StationSource::Kind::series:
      break;
  }
  return {};
}

QString rowReason(const PagerOutcome& outcome, bool chinese) {
  if (outcome.written()) return {};
  // A refusal is looked at before the transfer's result, which explains the failure only when
  // there was no refusal.
  if (outcome.refusal) return refusalReason(outcome, chinese);
  return fromUtf8(transferOutcome(TransferKind::write, outcome.result));
}

}  // namespace pager
