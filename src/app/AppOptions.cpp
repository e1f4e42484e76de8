/*
 * Turns the command line into AppOptions and holds the help text that goes with it.
 * parseAppOptions reads the arguments from left to right and stops at the first error, then checks
 * which options go together, and last, for a simulator, tries its memory file and the faults from
 * the environment. This order matters: an option may come before the one it depends on, and the
 * memory and port checks need the final number of programmers. A non-empty error means failure,
 * and errorIsUsage tells a wrongly formed command line from a file or fault that cannot be used.
 */
#include "app/AppOptions.h"

#include <optional>
#include <system_error>

#include "document/ManifestText.h"
#include "image/SettingValues.h"
#include "link/sim/PagerFlash.h"
#include "link/sim/ProgrammerMemory.h"
#include "link/sim/SimulatedLibrary.h"
#include "link/sim/SimulatorFaults.h"
#include "log/ProgrammingLog.h"

namespace pager {

namespace {

const QString kSimulator = QStringLiteral("--simulator");
const QString kScreenshots = QStringLiteral("--screenshots");
const QString kTrace = QStringLiteral("--trace");
const QString kLogDatabase = QStringLiteral("--log-db");
const QString kNoLog = QStringLiteral("--no-log");
const QString kPool = QStringLiteral("--pool");
const QString kManifest = QStringLiteral("--manifest");
const QString kEncoding = QStringLiteral("--encoding");

// The value of `option` in `arguments[i]` ("--pool=NAME") or the one after it ("--pool NAME"),
// moving `i` past it; nothing when the argument is not that option with a value.
std::optional<std::string> optionValue(const QStringList& arguments, qsizetype& i, const QString& option) {
  const QString& argument = arguments[i];
  // As the last argument, the bare option has no value and matches nothing here, so the caller
  // ends up calling it incomplete. Otherwise the next argument is taken as it stands, even one
  // that begins with a dash.
  if (argument == option && i + 1 < arguments.size()) return arguments[++i].toStdString();
  // With --pool=A the option is 6 characters long, so the value starts at position 7. An empty
  // value, as in --pool=, is still returned, but the checks on pool and manifest then treat it as
  // not given.
  if (argument.startsWith(option + QLatin1Char('='))) return argument.mid(option.size() + 1).toStdString();
  return std::nullopt;
}

// What pagerctl says of the same options given together, or of an encoding it does not know.
QString sourceOptionsProblem(const AppOptions& options, bool encodingGiven) {
  if (!options.pool.empty() && !options.manifest.empty())
    return kPool + QStringLiteral(" excludes ") + kManifest;
  if (!options.pool.empty() && !options.log.recording) return kPool + QStringLiteral(" excludes ") + kNoLog;
  // The flag is needed because encoding starts out as UTF-8, so its text alone cannot show whether
  // the option was used.
  if (encodingGiven && options.manifest.empty()) return kEncoding + QStringLiteral(" requires ") + kManifest;
  if (!knownManifestEncoding(options.encoding))
    return QStringLiteral("%1: %2: an encoding iconv does not know (iconv --list)")
        .arg(kEncoding, QString::fromStdString(options.encoding));
  return {};
}

const QString kSimulatorCount = QStringLiteral("--simulator-count");

// --simulator-count N: 1 to the most the simulator offers, in pagerctl's words when it is not.
void countProgrammers(const QString& text, AppOptions& options) {
  // The count is stored only when neither fault is found; with a limit of 16, 17 is out of range
  // and leaves programmers as it was.
  const NumberSpec range{1, static_cast<std::int64_t>(kMostSimulatedProgrammers)};
  const std::string number = text.toStdString();
  const NumberReading reading = readDecimalNumber(number, range);
  std::string problem;
  if (reading.fault == NumberFault::notInteger) problem = "expected an integer, found \"" + number + "\"";
  if (reading.fault == NumberFault::outOfRange) problem = outOfRangeMessage(number, range);
  if (problem.empty()) {
    options.devices.programmers = static_cast<std::size_t>(reading.number);
    return;
  }
  options.error = kSimulatorCount + QStringLiteral(": ") + QString::fromStdString(problem);
  options.errorIsUsage = true;
}

// Several programmers keep their memories in one folder, made when missing as a missing memory
// file is; then each memory file is checked as pagerctl checks it.
QString memoryProblem(const std::filesystem::path& memory, std::size_t programmers) {
  std::error_code error;
  // Creating is left to the case of several programmers; a single one names a file, and a missing
  // file is left for checkSimulatorMemory to judge. The error_code overloads report failure in
  // error instead of throwing.
  if (programmers > 1 && !std::filesystem::exists(memory, error)) {
    std::filesystem::create_directories(memory, error);
    if (error) return QString::fromStdString(error.message());
  }
  const MemoryFileCheck check = checkSimulatorMemory(memory, programmers);
  return check.usable ? QString() : QString::fromStdString(check.reason);
}

// A fault aimed at a port no simulated programmer is in would never strike.
std::string unknownFaultPort(const std::vector<ScheduledFault>& faults, std::size_t programmers) {
  for (const ScheduledFault& fault : faults) {
    // A fault that names no port is accepted whatever the number of programmers. With 2 of them,
    // ports 1-1 and 1-2 match, and 1-3 is refused with that range in the message.
    bool known = fault.port.empty();
    for (std::size_t i = 0; i < programmers; ++i) known = known || fault.port == simulatedPort(i);
    if (!known) {
      // Needs at least one programmer, as the unsigned programmers - 1 would wrap at zero;
      // countProgrammers accepts none below 1.
      return std::string(kSimulatorFaultVariable) + ": no simulated programmer is in port " + fault.port +
             " (they are in 1-1 to " + simulatedPort(programmers - 1) + ")";
    }
  }
  return {};
}

// Every packet of the transfers into the file `path`, emptied now; an error when it cannot be.
void traceInto(const QString& path, AppOptions& options) {
  std::string problem;
  // The file is opened while arguments are still being read, so it has been emptied even when a
  // later option is refused. errorIsUsage stays false, so the help is not printed for a file that
  // cannot be opened.
  options.devices.trace = PacketTrace::toFile(path.toStdString(), problem);
  if (!options.devices.trace)
    options.error = QStringLiteral("%1 %2: %3").arg(kTrace, path, QString::fromStdString(problem));
}

}  // namespace

AppOptions parseAppOptions(const QStringList& arguments) {
  AppOptions options;
  options.log.location = defaultLogPath().string();
  bool logDatabaseGiven = false;
  bool encodingGiven = false;
  bool countGiven = false;
  // A repeated option replaces its earlier value, so the last one counts, except that a second
  // file name is an error.
  for (qsizetype i = 0; i < arguments.size() && options.error.isEmpty(); ++i) {
    const QString& argument = arguments[i];
    // optionValue moves i only when it finds the option followed by a separate value, so a failed
    // try leaves the argument for the next branch.
    if (std::optional<std::string> pool = optionValue(arguments, i, kPool)) {
      options.pool = std::move(*pool);
    } else if (std::optional<std::string> manifest = optionValue(arguments, i, kManifest)) {
      options.manifest = std::move(*manifest);
    } else if (std::optional<std::string> encoding = optionValue(arguments, i, kEncoding)) {
      options.encoding = std::move(*encoding);
      encodingGiven = true;
    } else if (argument == kSimulator) {
      options.devices.simulator = true;
    } else if (argument.startsWith(kSimulator + QLatin1Char('='))) {
      // The equals sign in the test keeps --simulator-count=2 out of this branch. An empty FILE
      // leaves memoryFile empty, which skips the memory check below.
      options.devices.simulator = true;
      options.devices.memoryFile = argument.mid(kSimulator.size() + 1).toStdString();
    } else if (argument == kSimulatorCount && i + 1 < arguments.size()) {
      // Noted apart from the number, as --simulator may still follow and is asked for only after
      // the loop.
      countGiven = true;
      countProgrammers(arguments[++i], options);
    } else if (argument.startsWith(kSimulatorCount + QLatin1Char('='))) {
      countGiven = true;
      countProgrammers(argument.mid(kSimulatorCount.size() + 1), options);
    } else if (argument == kScreenshots && i + 1 < arguments.size()) {
      options.screenshotsFolder = arguments[++i];
    } else if (argument.startsWith(kScreenshots + QLatin1Char('='))) {
      options.screenshotsFolder = argument.mid(kScreenshots.size() + 1);
    } else if (argument == kTrace && i + 1 < arguments.size()) {
      traceInto(arguments[++i], options);
    } else if (argument.startsWith(kTrace + QLatin1Char('='))) {
      traceInto(argument.mid(kTrace.size() + 1), options);
    } else if (argument == kLogDatabase && i + 1 < arguments.size()) {
      options.log.location = arguments[++i].toStdString();
      logDatabaseGiven = true;
    } else if (argument.startsWith(kLogDatabase + QLatin1Char('='))) {
      options.log.location = argument.mid(kLogDatabase.size() + 1).toStdString();
      logDatabaseGiven = true;
    } else if (argument == kNoLog) {
      options.log.recording = false;
    } else if (argument == QLatin1String("--exit-when-shown")) {
      options.exitWhenShown = true;
    } else if (!argument.startsWith(QLatin1Char('-')) && options.imageFile.isEmpty()) {
      options.imageFile = argument;
    } else {
      // Also reached by an option that lacks its value at the end, such as a closing --trace, and
      // by a second file name.
      options.error = QStringLiteral("unknown or incomplete option: %1").arg(argument);
      options.errorIsUsage = true;
    }
  }
  // These checks wait for the whole list so that --no-log --log-db PATH and the reverse order are
  // refused alike.
  if (options.error.isEmpty() && logDatabaseGiven && !options.log.recording) {
    options.error = QStringLiteral("%1 excludes %2").arg(kLogDatabase, kNoLog);
    options.errorIsUsage = true;
  }
  if (options.error.isEmpty()) {
    options.error = sourceOptionsProblem(options, encodingGiven);
    options.errorIsUsage = !options.error.isEmpty();
  }
  if (options.error.isEmpty() && countGiven && !options.devices.simulator) {
    options.error = QStringLiteral("%1 requires %2").arg(kSimulatorCount, kSimulator);
    options.errorIsUsage = true;
  }
  // Without --simulator neither the memory file nor the fault variable is looked at, so a bad
  // fault in the environment does not stop a run over USB.
  if (!options.error.isEmpty() || !options.devices.simulator) return options;
  const std::filesystem::path& memoryFile = options.devices.memoryFile;
  if (!memoryFile.empty()) {
    if (const QString problem = memoryProblem(memoryFile, options.devices.programmers); !problem.isEmpty()) {
      options.error =
          QStringLiteral("%1=%2: %3").arg(kSimulator, QString::fromStdString(memoryFile.string()), problem);
      return options;
    }
  }
  SimulatorFaults requested = simulatorFaultsFromEnvironment();
  // A fault text that could not be read is reported first; ports are checked only once the faults
  // are known to be readable, and before they are moved out.
  if (requested.problem.empty())
    requested.problem = unknownFaultPort(requested.faults, options.devices.programmers);
  options.devices.faults = std::move(requested.faults);
  options.error = QString::fromStdString(requested.problem);
  return options;
}

QString appHelpText() {
  // The limit of 16 and the defaults are spelled out here as plain text, so they have to be
  // changed by hand along with kMostSimulatedProgrammers and the defaults in the code.
  return QStringLiteral(
      "Usage: pagerprog [options] [FILE]\n"
      "Sets up pagers through the USB programmer. The window loads default.sav from the current\n"
      "folder at start, then the pager image FILE when one is given, as LOAD does; only one copy\n"
      "runs at a time.\n"
      "\n"
      "  --simulator[=FILE]    use a simulated programmer with a pager attached instead of USB;\n"
      "                        with FILE the pager's memory is kept in that file across runs;\n"
      "                        a .sav image as FILE only starts the pager and is never written;\n"
      "                        a FILE that cannot be used is refused before the window opens;\n"
      "                        PAGERCTL_SIMULATOR_FAULT=KIND@PACKET in the environment makes it\n"
      "                        fail once, as in pagerctl: at the first packet numbered PACKET\n"
      "                        or later (from 0) that KIND can strike, KIND being failed-write,\n"
      "                        failed-read, timeout, short-reply, unplug (for good) or wrong-byte\n"
      "  --simulator-count N   simulated programmers attached, in ports 1-1, 1-2, ... (1 to 16,\n"
      "                        default 1), each with a card in the window; with more than one,\n"
      "                        FILE is a folder (made when missing) that keeps each one's pager\n"
      "                        memory as pager-PORT.flash\n"
      "  --trace FILE          write every packet between the programmer and pagerprog into FILE,\n"
      "                        one line each: microseconds since the start, the port, > to the\n"
      "                        programmer or < from it, and the bytes in hexadecimal (for support)\n"
      "  --log-db PATH         the programming log that READ and WRITE add to and the window's\n"
      "                        \"Programming log...\" shows (default:\n"
      "                        $XDG_DATA_HOME/pagerprog/log.sqlite3)\n"
      "  --no-log              READ and WRITE record nothing in the programming log\n"
      "  --pool NAME           start with the identity pool NAME chosen, as \"Identity pool...\"\n"
      "                        does: each WRITE takes its address 1 and serial number from it\n"
      "  --manifest FILE       start with the order manifest FILE chosen, as \"Order manifest...\"\n"
      "                        does, going on after the last of its rows the log shows written;\n"
      "                        a manifest the check refuses, or a pool the log does not hold,\n"
      "                        is refused at start\n"
      "  --encoding NAME       the manifest's encoding when not UTF-8, any iconv reads: GB18030,\n"
      "                        CP936, CP1250 .. CP1258\n"
      "  --screenshots DIR     render every tab, in English and in Chinese, the About box, the\n"
      "                        programming log with its questions and the identity pool into PNG\n"
      "                        files in DIR, then end (does not take the single-copy lock)\n"
      "  --exit-when-shown     start as usual, and end as if EXIT had been pressed as soon as the\n"
      "                        window has been painted once (for start-up measurements)\n"
      "  -h, --help            show this text\n"
      "  --version             print the version and end\n");
}

}  // namespace pager
