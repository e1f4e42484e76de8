// Whether udev has the project's rule for each id, and whether it applied it to each programmer:
// the uaccess tag in its record of the device.

#include "link/doctor/DoctorChecks.h"
#include "link/doctor/UdevRecord.h"

namespace pager {

namespace {

using Verdict = Finding::Verdict;

constexpr const char* kUdevFolders =
    "udev reads rules from /etc/udev/rules.d, /run/udev/rules.d, /usr/lib/udev/rules.d and /lib/udev/rules.d";

// Joins what the rule sets, such as "the uaccess tag, group plugdev, mode 0660". ruleFinding calls
// it only after making sure that one of the three is set, so the sentence does not end in nothing.
std::string grantText(const RuleForId& rule) {
  std::string text;
  if (rule.uaccess) text = "the uaccess tag";
  if (!rule.group.empty()) text += (text.empty() ? "" : ", ") + std::string("group ") + rule.group;
  if (!rule.mode.empty()) text += (text.empty() ? "" : ", ") + std::string("mode ") + rule.mode;
  return text;
}

// Judges the rule files alone, whether or not a programmer is attached. There are three outcomes:
// no rule names the id, a rule names it but grants nothing, or a rule grants something.
Finding ruleFinding(const ProjectRules& rules, UsbId id) {
  const std::string idText = usbIdText(id);
  const auto rule = ruleFor(rules, id);
  if (!rule) {
    // No project file at all is told apart from files that omit this id, because the remedies
    // differ: install the package's rule or add a line.
    Finding finding{Verdict::problem,
                    rules.files.empty()
                        ? std::string("the udev rule ") + kProjectRuleFile + " is not installed"
                        : "no udev rule of pagerprog names id " + idText,
                    {kUdevFolders},
                    missingRuleFixes(rules, id)};
    // Lists what was read and what lies in folders not searched, so that a user who did install a
    // rule can see why it had no effect.
    for (const RuleFile& file : rules.files) finding.details.push_back("read: " + file.path);
    for (const std::string& path : rules.unread)
      finding.details.push_back(path + " lies where udev does not look");
    return finding;
  }
  if (!rule->uaccess && rule->mode.empty() && rule->group.empty()) {
    return {Verdict::problem,
            "the udev rule in " + rule->path + " names id " + idText + " but lets nobody in",
            {"it has neither TAG+=\"uaccess\" nor MODE and GROUP"},
            {"put this line in its place: " + seatRuleLine(id), udevTriggerCommand(id)}};
  }
  return {
      Verdict::ok, "the udev rule in " + rule->path + " gives id " + idText + " " + grantText(*rule), {}, {}};
}

Finding recordFinding(const DoctorSubject& subject, const DoctorFacts& facts, const BusDevice& device) {
  const std::string where = "the programmer in port " + device.port;
  const auto record = readUdevRecord(subject.system, device.deviceNumber);
  // Only a note: a missing record says nothing about the rules, and the device may still be
  // accessible.
  if (!record) {
    return {
        Verdict::note,
        "udev has no record of " + where,
        {udevRecordPath(device.deviceNumber) + " is missing: udev does not run here (a container?), or has "
                                               "not seen the device yet"},
        {udevTriggerCommand(device.id)}};
  }
  std::string tags;
  for (const std::string& tag : record->tags) tags += (tags.empty() ? "" : " ") + tag;
  const std::vector<std::string> details{"tags: " + (tags.empty() ? std::string("none") : tags)};
  const auto rule = ruleFor(facts.rules, device.id);
  // A missing tag is a problem only when the rule asks for it. A rule that grants by MODE and
  // GROUP leaves no uaccess tag to look for, so its record passes with the tags merely listed.
  if (rule && rule->uaccess && !record->tags.contains("uaccess")) {
    return {Verdict::problem,
            "udev did not tag " + where + " uaccess",
            details,
            {udevTriggerCommand(device.id), "or unplug the programmer and plug it in again"}};
  }
  return {Verdict::ok, "udev applied its rules to " + where, details, {}};
}

}  // namespace

std::vector<std::string> missingRuleFixes(const ProjectRules& rules, UsbId id) {
  // The new line goes into a file of its own, leaving the installed one alone. Its name contains
  // "pagerprog" and ends in ".rules", so readProjectRules finds it on the next run. `tee -a` keeps
  // lines added there for other ids.
  if (!rules.files.empty()) {
    return {"echo '" + seatRuleLine(id) + "' | sudo tee -a /etc/udev/rules.d/61-pagerprog-ids.rules",
            udevTriggerCommand(id)};
  }
  return {"sudo apt install --reinstall pagerprog    # the package installs " +
              std::string(kPackageRuleFolder) + "/" + kProjectRuleFile,
          "or, from a source tree: sudo cp dist/" + std::string(kProjectRuleFile) + " /etc/udev/rules.d/",
          udevTriggerCommand(id)};
}

// Gives one finding per configured id, then one per attached programmer, in the order of the two
// lists. With no programmer attached only the rules are judged.
std::vector<Finding> checkUdev(const DoctorSubject& subject, const DoctorFacts& facts) {
  std::vector<Finding> findings;
  for (const UsbId id : subject.ids.ids) findings.push_back(ruleFinding(facts.rules, id));
  for (const BusDevice& device : facts.programmers) findings.push_back(recordFinding(subject, facts, device));
  return findings;
}

}  // namespace pager
