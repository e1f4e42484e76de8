#pragma once
// A throwaway PostgreSQL server of the machine's own server package for the tests of the shared
// log: one per test process, started at the first test that asks, listening only on a Unix socket
// in a fresh temporary folder, and gone with the process. Each test takes a database of its own:
//
//   std::string uri;
//   PAGERPROG_POSTGRES_DATABASE(uri);  // skips where no server is installed
//
// The server runs as an ordinary user where the tests run as root (`nobody`, which the server
// package insists on), and its superuser is named after the test's own user, so the URIs need no
// user and the socket lets the tests in without a password.
//
// Nothing a run leaves can hold up the next: every cluster has a folder of its own, so its socket
// name is free whatever else runs, and a watchdog started with it stops it and removes the folder
// as soon as the test process ends, however it ends (a crash, a kill at ctest's time-out). The
// first cluster made in a build is kept as a template, which later processes copy in a fraction
// of the time initdb takes.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace pager::testing {

class PostgresCluster {
 public:
  static constexpr const char* kNotInstalled = "no PostgreSQL server installed";

  // This process's cluster, started at the first call.
  static PostgresCluster& shared();

  // False where no server package is installed: a test then skips.
  bool installed() const { return !bin_.empty(); }
  // Why the server is not running, "" while it is.
  const std::string& problem() const { return problem_; }

  // A new empty database: its URI, "" with problem() when it cannot be made.
  std::string createDatabase();
  // The URI of `database` on this cluster's socket: "postgresql:///DB?host=FOLDER&port=N".
  std::string uri(const std::string& database) const;

  // Stops the server at once, as a crash or a pulled cable would; start() brings it back.
  void stop();
  bool start();

  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

 private:
  PostgresCluster();
  bool create();
  bool initialise();
  bool runTool(const std::string& tool, const std::vector<std::string>& arguments, int seconds);

  std::filesystem::path bin_;       // the server package's bin folder
  std::filesystem::path folder_;    // the socket, the log and data/
  std::filesystem::path template_;  // the data folder kept for later processes of this build
  std::string problem_;
  int databases_ = 0;
};

}  // namespace pager::testing

// Sets `uri` to a new database's on the shared cluster: skips the test where no server is
// installed, fails it where the server cannot be started.
#define PAGERPROG_POSTGRES_DATABASE(uri)                                                       \
  do {                                                                                         \
    ::pager::testing::PostgresCluster& cluster_ = ::pager::testing::PostgresCluster::shared(); \
    if (!cluster_.installed()) GTEST_SKIP() << cluster_.kNotInstalled;                         \
    (uri) = cluster_.createDatabase();                                                         \
    ASSERT_NE((uri), "") << cluster_.problem();                                                \
  } while (false)
