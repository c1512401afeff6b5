/*
 * Plays a run's players and sums their stats, in this process for one worker or split over forked
 * children. Each child sends a byte per finished player down a shared progress pipe and its
 * flattened sums down a pipe of its own; the parent counts the bytes, then merges the sums in
 * worker order.
 */
#include "sim/Simulator.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <vector>

#include "sim/SimPlayer.h"

namespace sim {

namespace {

// A pipe may take only part of the data, so this goes on from where the last write stopped.
bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

std::vector<int64_t> ReadAll(int fd) {
  std::vector<char> bytes;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  // The division drops a trailing partial word: 20 bytes give 2 words. FromFlat then refuses a
  // list of the wrong length.
  std::vector<int64_t> words(bytes.size() / sizeof(int64_t));
  if (!words.empty()) std::copy_n(bytes.data(), words.size() * sizeof(int64_t), reinterpret_cast<char*>(words.data()));
  return words;
}

void PlayShare(const Simulator::Run& run, int worker, int workers, SimStats& stats, const std::function<void()>& done) {
  // Workers take players in turn: of 3 workers, worker 1 plays 1, 4, 7 and so on, so no player is
  // played twice.
  for (int p = worker; p < run.players; p += workers) {
    SimPlayer::Play(Simulator::PlayerSeed(run.seed, p), run.plan, run.tables, stats);
    done();
  }
}

}  // namespace

// The seed depends on the run and the player's number alone, so a player gets the same one however
// the work is split.
uint32_t Simulator::PlayerSeed(uint64_t runSeed, int player) {
  // splitmix64 of the run's seed and the player's number.
  uint64_t z = runSeed + 0x9E3779B97F4A7C15ull * (static_cast<uint64_t>(player) + 1);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<uint32_t>(z >> 32);
}

// The extra row lets level kMaxLevel be used as an index directly.
SimStats Simulator::EmptyStats(const PlayerPlan& plan) { return SimStats(std::max(plan.days, 1), SimStats::kMaxLevel + 1); }

SimStats Simulator::Play(const Run& run) {
  SimStats total = EmptyStats(run.plan);
  // 8 workers for 3 players become 3, and a run with no players still gets 1.
  const int workers = std::clamp(run.workers, 1, std::max(1, run.players));
  if (workers == 1) {
    int finished = 0;
    PlayShare(run, 0, 1, total, [&] {
      if (run.progress) run.progress(++finished, run.players);
    });
    return total;
  }

  int progress[2];
  if (pipe(progress) != 0) throw std::runtime_error("bingo-sim: no pipe for the workers");
  std::vector<int> results;
  std::vector<pid_t> children;
  for (int w = 0; w < workers; ++w) {
    int result[2];
    if (pipe(result) != 0) throw std::runtime_error("bingo-sim: no pipe for the workers");
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("bingo-sim: cannot start a worker");
    if (pid == 0) {
      close(progress[0]);
      close(result[0]);
      for (int fd : results) close(fd);
      SimStats mine = EmptyStats(run.plan);
      PlayShare(run, w, workers, mine, [&] {
        const char tick = 1;
        WriteAll(progress[1], &tick, 1);
      });
      const std::vector<int64_t> flat = mine.Flatten();
      const bool ok = WriteAll(result[1], flat.data(), flat.size() * sizeof(int64_t));
      // _exit skips the exit handlers and the buffered output copied from the parent, which would
      // otherwise run or print twice.
      _exit(ok ? 0 : 1);
    }
    close(result[1]);
    results.push_back(result[0]);
    children.push_back(pid);
  }
  // While the parent held this write end open, the read below could never see the end of the pipe.
  close(progress[1]);

  int finished = 0;
  char ticks[256];
  for (;;) {
    const ssize_t n = read(progress[0], ticks, sizeof ticks);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    finished += static_cast<int>(n);
    if (run.progress) run.progress(finished, run.players);
  }
  close(progress[0]);

  bool failed = false;
  for (size_t w = 0; w < results.size(); ++w) {
    const SimStats part = SimStats::FromFlat(ReadAll(results[w]));
    close(results[w]);
    int status = 0;
    waitpid(children[w], &status, 0);
    // A cut-off result comes back with 0 days while the total has at least 1, so the day count
    // shows it up too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || part.days() != total.days()) failed = true;
    total.Add(part);
  }
  if (failed) throw std::runtime_error("bingo-sim: a worker did not finish its players");
  return total;
}

}  // namespace sim
