/*
 * Creates a throwaway PostgreSQL cluster and runs its server as a child process. The constructor
 * finds the server programs, runs initdb to its end and calls Start, which returns once pg_isready
 * reports that connections are accepted. Data, socket and logs share folder_, so Stop and Start
 * can alternate on the same data until the destructor stops the server and removes the folder.
 */
#include "support/PostgresServer.h"

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace testsupport {
namespace {
constexpr const char* kPort = "5432";  // only names the socket file; there is no TCP listener

// Debian keeps the server programs out of the PATH, one folder per major version: the newest.
std::string ServerPrograms() {
  // The environment variable wins over the search, and its value is used without looking for
  // initdb there.
  if (const char* bin = std::getenv("BINGO_POSTGRES_BIN")) return std::string(bin) + "/";
  std::string best;
  int bestVersion = -1;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
    // Versions compare as numbers, so 10 beats 9. A name that does not start with a number counts
    // as 0. If the folder is missing, the loop has no entries and the throw below reports it.
    int version = std::atoi(entry.path().filename().c_str());
    if (version > bestVersion && std::filesystem::exists(entry.path() / "bin" / "initdb")) {
      bestVersion = version;
      best = (entry.path() / "bin").string() + "/";
    }
  }
  if (best.empty()) throw std::runtime_error("no PostgreSQL server programs under /usr/lib/postgresql");
  return best;
}
const std::string& Bin() {
  // The search runs once per process. If it throws, the static stays unset and the next call
  // searches again.
  static const std::string bin = ServerPrograms();
  return bin;
}
}  // namespace

PostgresServer::PostgresServer(const Options& options) : options_(options) {
  folder_ = ChildProcess::MakeTempFolder("bingo_pg_");
  ChildProcess::Options run{folder_ + "/initdb.log", ChildProcess::IsRoot(), SIGTERM};
  // Makes "bingo" the superuser and asks for no password, which is what Url relies on.
  int status = ChildProcess::Run({Bin() + "initdb", "-D", folder_ + "/data", "-U", "bingo", "--auth=trust",
                                  "-E", "UTF8", "--no-locale", "--no-sync"},
                                 run);
  // The destructor does not run when the constructor throws, so the folder is removed here, after
  // the log inside it has been read.
  if (status != 0) {
    std::string log = ChildProcess::ReadFile(folder_ + "/initdb.log");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    throw std::runtime_error("initdb failed: " + log);
  }
  Start();
}

PostgresServer::~PostgresServer() {
  // The server must be gone before its data folder is removed.
  server_.Stop(SIGINT);
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::string PostgresServer::Url() const {
  // libpq takes a host that begins with a slash as the folder of the socket, and the port as part
  // of the socket's file name.
  return "postgresql://bingo@/postgres?host=" + folder_ + "&port=" + kPort;
}

void PostgresServer::Start() {
  std::vector<std::string> argv{Bin() + "postgres",
                                "-D",
                                folder_ + "/data",
                                "-k",
                                folder_,
                                "-p",
                                kPort,
                                "-c",
                                "listen_addresses=",
                                "-c",
                                "max_connections=" + std::to_string(options_.maxConnections),
                                "-c",
                                "shared_buffers=64MB"};
  // These settings trade durability for speed. With synchronous_commit off, the latest commits can
  // be missing after StopImmediately, though the data stays consistent.
  if (!options_.durable) {
    for (const char* setting : {"fsync=off", "synchronous_commit=off", "full_page_writes=off"}) {
      argv.push_back("-c");
      argv.push_back(setting);
    }
  }
  // SIGQUIT: should the test die, the server stops at once rather than waiting for clients.
  server_.Start(argv, ChildProcess::Options{folder_ + "/server.log", ChildProcess::IsRoot(), SIGQUIT});
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  ChildProcess::Options quiet{folder_ + "/isready.log", false, SIGTERM};
  // pg_isready answers 0 once the server accepts connections, and not while it is still starting
  // or recovering. The probe writes to its own log, so server.log holds the server's output alone.
  while (ChildProcess::Run({Bin() + "pg_isready", "-q", "-h", folder_, "-p", kPort, "-U", "bingo"}, quiet) !=
         0) {
    if (std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("PostgreSQL did not start: " + Log());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// SIGINT asks for a fast shutdown, which disconnects clients instead of waiting for them to leave.
void PostgresServer::Stop() { server_.Stop(SIGINT); }

void PostgresServer::StopImmediately() { server_.Stop(SIGQUIT); }

std::string PostgresServer::Log() const { return ChildProcess::ReadFile(folder_ + "/server.log"); }

}  // namespace testsupport
