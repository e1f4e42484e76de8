#include "support/PostgresCluster.h"

#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace pager::testing {

namespace {

// Within the cluster's own folder no other socket can take this name.
constexpr int kPort = 5432;

// The one the server runs as: the test's own user, or `nobody` for a test running as root, since
// the server refuses to run as root.
struct ServerAccount {
  bool switchTo = false;
  uid_t uid = 0;
  gid_t gid = 0;
};

ServerAccount serverAccount() {
  ServerAccount account;
  if (::geteuid() != 0) return account;
  if (const passwd* nobody = ::getpwnam("nobody")) {
    account.switchTo = true;
    account.uid = nobody->pw_uid;
    account.gid = nobody->pw_gid;
  }
  return account;
}

// Takes on the server's account in a child between fork and exec (async-signal-safe calls only).
bool becomeServer(const ServerAccount& account) {
  return !account.switchTo ||
         (::setgroups(0, nullptr) == 0 && ::setgid(account.gid) == 0 && ::setuid(account.uid) == 0);
}

std::string ownUserName() {
  if (const passwd* entry = ::getpwuid(::geteuid()); entry != nullptr && entry->pw_name != nullptr)
    return entry->pw_name;
  return "postgres";
}

// The bin folder of the newest server installed: /usr/lib/postgresql/VERSION/bin.
std::filesystem::path serverBin() {
  std::filesystem::path best;
  int bestVersion = -1;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", error)) {
    const std::filesystem::path bin = entry.path() / "bin";
    const std::string name = entry.path().filename().string();
    const bool number = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
      return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
    if (!number) continue;
    if (!std::filesystem::exists(bin / "initdb") || !std::filesystem::exists(bin / "pg_ctl")) continue;
    if (const int version = std::stoi(name); version > bestVersion) {
      bestVersion = version;
      best = bin;
    }
  }
  return best;
}

std::vector<char*> argumentVector(std::vector<std::string>& arguments) {
  std::vector<char*> vector;
  for (std::string& argument : arguments) vector.push_back(argument.data());
  vector.push_back(nullptr);
  return vector;
}

// Hands every file under `path` to the server's account.
void chownTree(const std::filesystem::path& path, const ServerAccount& account) {
  if (!account.switchTo) return;
  ::chown(path.c_str(), account.uid, account.gid);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
    ::lchown(entry.path().c_str(), account.uid, account.gid);
}

std::string lastLines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::string text;
  for (std::size_t i = lines.size() > 12 ? lines.size() - 12 : 0; i < lines.size(); ++i)
    text += "\n  " + lines[i];
  return text;
}

// Starts the process that, once every write end of `pipe` has closed (the test process has ended,
// however), stops the server at once and removes its folder. It leaves the test's process tree,
// so that a kill of the tree at a time-out spares it.
bool startWatchdog(const std::filesystem::path& bin, const std::filesystem::path& folder,
                   const ServerAccount& account, int readEnd) {
  std::vector<std::string> arguments{
      "/bin/sh",
      "-c",
      "cat >/dev/null; \"$1\" -D \"$2\" -m immediate stop >/dev/null 2>&1; rm -rf \"$3\"",
      "sh",
      (bin / "pg_ctl").string(),
      (folder / "data").string(),
      folder.string()};
  std::vector<char*> argv = argumentVector(arguments);
  const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (nothing < 0) return false;
  const pid_t child = ::fork();
  if (child == 0) {
    ::setsid();
    if (::fork() != 0) ::_exit(0);
    ::dup2(readEnd, 0);
    ::dup2(nothing, 1);
    ::dup2(nothing, 2);
    ::close_range(3, ~0U, 0);
    if (becomeServer(account)) ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(nothing);
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs `sql` on the cluster's maintenance database; "" when done, else why not.
std::string maintenance(const std::string& uri, const std::string& sql) {
  const std::unique_ptr<PGconn, decltype(&PQfinish)> connection(PQconnectdb(uri.c_str()), PQfinish);
  if (PQstatus(connection.get()) != CONNECTION_OK) return PQerrorMessage(connection.get());
  const std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(connection.get(), sql.c_str()), PQclear);
  if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) return PQerrorMessage(connection.get());
  return {};
}

}  // namespace

PostgresCluster& PostgresCluster::shared() {
  static PostgresCluster cluster;
  return cluster;
}

PostgresCluster::PostgresCluster() : bin_(serverBin()) {
  if (!installed()) return;
  template_ = std::filesystem::path(PAGERPROG_POSTGRES_TEMPLATES) /
              (bin_.parent_path().filename().string() + "-" + ownUserName());
  create();
}

bool PostgresCluster::create() {
  const ServerAccount account = serverAccount();
  std::string pattern = (std::filesystem::temp_directory_path() / "pagerprog-postgres-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    problem_ = "cannot make a folder for PostgreSQL: " + std::string(std::strerror(errno));
    return false;
  }
  folder_ = pattern;
  if (account.switchTo) ::chown(folder_.c_str(), account.uid, account.gid);

  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0 || !startWatchdog(bin_, folder_, account, pipe[0])) {
    problem_ = "cannot start the watchdog of PostgreSQL in " + folder_.string();
    return false;
  }
  // The write end stays open, unwritten, for as long as this process lives.
  ::close(pipe[0]);

  std::error_code error;
  if (std::filesystem::exists(template_ / "PG_VERSION", error)) {
    std::filesystem::copy(template_, folder_ / "data", std::filesystem::copy_options::recursive, error);
    if (error) {
      problem_ = "cannot copy " + template_.string() + ": " + error.message();
      return false;
    }
    chownTree(folder_ / "data", account);
  } else if (!initialise()) {
    return false;
  }
  return start();
}

// Makes the data folder with initdb, and keeps a copy as the template of this build. Two processes
// that both find no template each make one; the first rename wins and the other's copy goes.
bool PostgresCluster::initialise() {
  if (!runTool("initdb",
               {"-D", (folder_ / "data").string(), "-U", ownUserName(), "--auth=trust", "--no-sync",
                "--encoding=UTF8", "--locale=C"},
               120))
    return false;
  std::error_code error;
  const std::filesystem::path copy = template_.string() + "." + std::to_string(::getpid());
  std::filesystem::create_directories(template_.parent_path(), error);
  std::filesystem::copy(folder_ / "data", copy, std::filesystem::copy_options::recursive, error);
  if (error || (std::filesystem::rename(copy, template_, error), error))
    std::filesystem::remove_all(copy, error);
  return true;
}

bool PostgresCluster::start() {
  // fsync off: a cluster that lives as long as one test process need survive no power cut.
  const std::string options = "-k '" + folder_.string() + "' -p " + std::to_string(kPort) +
                              " -c listen_addresses= -c fsync=off -c full_page_writes=off";
  if (runTool("pg_ctl",
              {"start", "-w", "-t", "60", "-D", (folder_ / "data").string(), "-l",
               (folder_ / "server.log").string(), "-o", options},
              90)) {
    problem_.clear();
    return true;
  }
  problem_ += lastLines(folder_ / "server.log");
  return false;
}

void PostgresCluster::stop() {
  if (!folder_.empty() && std::filesystem::exists(folder_ / "data" / "postmaster.pid"))
    runTool("pg_ctl", {"stop", "-m", "immediate", "-w", "-t", "60", "-D", (folder_ / "data").string()}, 90);
}

bool PostgresCluster::runTool(const std::string& tool, const std::vector<std::string>& toolArguments,
                              int seconds) {
  const ServerAccount account = serverAccount();
  std::vector<std::string> arguments{(bin_ / tool).string()};
  arguments.insert(arguments.end(), toolArguments.begin(), toolArguments.end());
  std::vector<char*> argv = argumentVector(arguments);
  const std::filesystem::path output = folder_ / (tool + ".out");
  const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const pid_t child = out < 0 || nothing < 0 ? -1 : ::fork();
  if (child == 0) {
    ::dup2(nothing, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    // The server needs its own folder as its working one, which root's may not be to nobody.
    if (::chdir(folder_.c_str()) == 0 && becomeServer(account)) ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  if (out >= 0) ::close(out);
  if (nothing >= 0) ::close(nothing);
  int status = -1;
  if (child > 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (::waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  if (child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  problem_ = tool + " failed in " + folder_.string() + ":" + lastLines(output);
  return false;
}

std::string PostgresCluster::uri(const std::string& database) const {
  return "postgresql:///" + database + "?host=" + folder_.string() + "&port=" + std::to_string(kPort);
}

std::string PostgresCluster::createDatabase() {
  if (!problem_.empty()) return {};
  const std::string name = "test" + std::to_string(++databases_);
  // Copying the files of the empty template is quicker than writing them through the WAL.
  if (std::string why = maintenance(uri("postgres"), "CREATE DATABASE " + name + " STRATEGY FILE_COPY");
      !why.empty()) {
    problem_ = "cannot create a database: " + why;
    return {};
  }
  return uri(name);
}

}  // namespace pager::testing
