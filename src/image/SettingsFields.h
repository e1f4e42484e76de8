#pragma once
// The one field schema of the tool: every setting under its name, with what it accepts, group
// by group in the order of the field tables. The settings document (reading, writing,
// comparing, its reference) and the editing pages' bindings (by path, see SettingPath.h) all walk
// these lists, so none of them can drift from the settings.
//
// A list calls v(name, field, limit) for a number or text (or a fixed array of them) and
// v(name, record) for a nested record or an array of records.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "image/FixedFormText.h"
#include "image/PagerSettings.h"

namespace pager {

struct NumberSpec {
  std::int64_t min;
  std::int64_t max;
};

struct TextSpec {
  std::size_t maxBytes;
  FixedForm form = FixedForm::none;  // the one form a text must have, see FixedFormText.h
  // A byte that shows as nothing and that the image fills the rest of the text's place with (the
  // logo's spaces): a decoded text ends in as many as its place has room for, though nobody typed
  // them. Not the frequency's "0": those zeros are digits of the frequency.
  char pad = 0;
};

inline constexpr NumberSpec byteNumber{0, 255};
inline constexpr NumberSpec list32Number{-1, 255};  // -1 is a list without a selection
inline constexpr NumberSpec checkNumber{0, 1};
// A receive address has 21 bits: a larger one is one the pager never receives on.
inline constexpr NumberSpec addressNumber{0, 2097151};

template <class T, class Record>
concept RecordOf = std::same_as<std::remove_const_t<T>, Record>;

template <class T>
concept SettingsRecord = RecordOf<T, PagerSettings> || RecordOf<T, FunctionSettings> ||
    RecordOf<T, AddressSettings> || RecordOf<T, MessageHeadSettings> || RecordOf<T, KeySetRow>;

template <RecordOf<FunctionSettings> F, class V>
void visitFields(F& f, V& v) {
  v("language", f.language, byteNumber);
  v("frequency", f.frequency, TextSpec{8, FixedForm::frequency});
  v("frequencyMode", f.frequencyMode, byteNumber);
  v("baudRate", f.baudRate, byteNumber);
  v("polarity", f.polarity, byteNumber);
  v("logoText", f.logoText, TextSpec{kLogoTextBytes, FixedForm::none, kLogoTextPad});
  v("serialNumber", f.serialNumber, TextSpec{10, FixedForm::serialNumber});
  v("serialNumberInc", f.serialNumberInc, checkNumber);
  v("handwritePassword", f.handwritePassword, TextSpec{4, FixedForm::fourDigits});
  v("otaPassword", f.otaPassword, TextSpec{8});
  v("privatePassword", f.privatePassword, TextSpec{4});
  v("keyTone", f.keyTone, byteNumber);
  v("dateFormat", f.dateFormat, byteNumber);
  v("alertTimeSet", f.alertTimeSet, byteNumber);
  v("lcdContrast", f.lcdContrast, list32Number);
  v("pagerOffLcdOnOff", f.pagerOffLcdOnOff, byteNumber);
  v("lcdTime", f.lcdTime, byteNumber);
  v("lcdType", f.lcdType, byteNumber);
  v("lowBatteryAlert", f.lowBatteryAlert, list32Number);
  v("batteryType", f.batteryType, byteNumber);
  v("numericDisplay", f.numericDisplay, byteNumber);
  v("messageTitleHead", f.messageTitleHead, byteNumber);
  v("sqlTimeSet", f.sqlTimeSet, byteNumber);
  v("repeatMessageOperate", f.repeatMessageOperate, byteNumber);
  v("messageSaveProtect", f.messageSaveProtect, byteNumber);
  v("rxMessageFlashBacklight", f.rxMessageFlashBacklight, byteNumber);
  v("errorMessageReceive", f.errorMessageReceive, byteNumber);
  v("outOfRangeAlert", f.outOfRangeAlert, byteNumber);
  v("haveMessageAlert", f.haveMessageAlert, byteNumber);
  v("unreadMessageAlert", f.unreadMessageAlert, byteNumber);
  v("messageUnreadAlertInterval", f.messageUnreadAlertInterval, byteNumber);
  v("messageUnreadAlertTimes", f.messageUnreadAlertTimes, byteNumber);
  v("buttonType", f.buttonType, byteNumber);
  v("otaDeleteMessage", f.otaDeleteMessage, byteNumber);
  v("buttonMessageSave", f.buttonMessageSave, byteNumber);
  v("autoDeleteMessageSet", f.autoDeleteMessageSet, byteNumber);
  v("enableDeleteDeskNo", f.enableDeleteDeskNo, byteNumber);
  v("saveMessageTotal", f.saveMessageTotal, byteNumber);
  v("readMessageDisplayMode", f.readMessageDisplayMode, byteNumber);
  v("selectZoom", f.selectZoom, byteNumber);
  v("wordByteMode", f.wordByteMode, byteNumber);
  v("chineseScript", f.chineseScript, byteNumber);
  v("enableSelectAlertMenu", f.enableSelectAlertMenu, checkNumber);
  v("enableTurnOffPager", f.enableTurnOffPager, checkNumber);
  v("enableSelectZoom", f.enableSelectZoom, checkNumber);
  v("enableLockMessage", f.enableLockMessage, checkNumber);
  v("enableDeleteMessageMenu", f.enableDeleteMessageMenu, checkNumber);
  v("enableSetWorkingHour", f.enableSetWorkingHour, checkNumber);
  v("enableSetPrivateTime", f.enableSetPrivateTime, checkNumber);
  v("enableSetMotorMode", f.enableSetMotorMode, checkNumber);
  v("enableSetTime", f.enableSetTime, checkNumber);
  v("enableMessageToNotebook", f.enableMessageToNotebook, checkNumber);
  v("enableStopwatchMenu", f.enableStopwatchMenu, checkNumber);
  v("enableLcdDisplaySelectMenu", f.enableLcdDisplaySelectMenu, checkNumber);
  v("enableTimeDisplay", f.enableTimeDisplay, checkNumber);
  v("enableSelectMessageAlarm", f.enableSelectMessageAlarm, checkNumber);
  v("less10Messages", f.less10Messages, byteNumber);
  v("ota", f.ota, byteNumber);
  v("operatePager", f.operatePager, byteNumber);
  v("beepMode", f.beepMode, byteNumber);
  v("onOffTimeEnable", f.onOffTimeEnable, byteNumber);
}

template <RecordOf<AddressSettings> A, class V>
void visitFields(A& a, V& v) {
  v("address", a.address, addressNumber);
  v("status", a.status, byteNumber);
  v("type", a.type, byteNumber);
  v("toneType", a.toneType, byteNumber);
  v("motorMode", a.motorMode, byteNumber);
  v("stopAlert", a.stopAlert, byteNumber);
  v("urgent", a.urgent, byteNumber);
  v("alertType", a.alertType, byteNumber);
  v("alertMusic", a.alertMusic, byteNumber);
  v("inc", a.inc, checkNumber);
}

template <RecordOf<MessageHeadSettings> M, class V>
void visitFields(M& m, V& v) {
  v("enable", m.enable, checkNumber);
  v("music", m.music, byteNumber);
  v("rxMesg", m.rxMesg, checkNumber);
  v("headText", m.headText, TextSpec{kHeadTextSize});
}

template <RecordOf<KeySetRow> R, class V>
void visitFields(R& r, V& v) {
  v("id", r.id, TextSpec{4, FixedForm::keySetId});
  v("tableName", r.tableName, TextSpec{kTableNameSize});
  v("keyEnable", r.keyEnable, checkNumber);
}

// The document's top level after "format"; a key set is its array of 40 rows.
template <RecordOf<PagerSettings> P, class V>
void visitFields(P& p, V& v) {
  v("function", p.function);
  v("address", p.address);
  v("messageHeads", p.messageHeads);
  v("keySets", p.keySets.tables);
}

template <class T>
auto& elementsOf(T& table) requires RecordOf<T, KeySetTable> {
  return table.rows;
}

}  // namespace pager
