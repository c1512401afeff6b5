/*
 * Splits a run's players over worker processes and merges their sums. With one worker everything
 * is played in the calling process. Otherwise Play forks a child for each share, and the child
 * sends a byte per finished player through a shared pipe and its flattened SimStats through a pipe
 * of its own. The parent reads all pipes together until each is closed, then waits for the
 * children and adds their answers in worker order. One failed worker fails the whole run.
 */
#include "sim/Simulator.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "sim/SimPlayer.h"

namespace sim {

namespace {

// A pipe may take only part of the data, so the rest is offered again until all is written. An
// interrupted call is repeated; any other error gives false.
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

// Bytes after the last whole number are dropped.
std::vector<int64_t> Words(const std::vector<char>& bytes) {
  std::vector<int64_t> words(bytes.size() / sizeof(int64_t));
  if (!words.empty()) std::memcpy(words.data(), bytes.data(), words.size() * sizeof(int64_t));
  return words;
}

// Takes every `workers`-th player: worker 1 of 3 plays 1, 4, 7 and so on. Shares never overlap,
// and each runs in rising player order.
void PlayShare(const Simulator::Run& run, const std::vector<Simulator::Segment>& segments, int worker,
               int workers, SimStats& stats, const std::function<void()>& done) {
  for (int p = worker; p < run.players; p += workers) {
    const int segment = Simulator::SegmentOf(segments, p, run.players);
    SimPlayer::Play({Simulator::PlayerSeed(run.seed, p), p, segment},
                    segments[static_cast<size_t>(segment)].plan, run.tables, stats);
    done();
  }
}

}  // namespace

uint32_t Simulator::PlayerSeed(uint64_t runSeed, int player) {
  // splitmix64 of the run's seed and the player's number.
  uint64_t z = runSeed + 0x9E3779B97F4A7C15ull * (static_cast<uint64_t>(player) + 1);
  // The unsigned products wrap on overflow, as the mixing needs. Only the upper 32 bits are
  // returned, so two players can get the same seed.
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<uint32_t>(z >> 32);
}

// The list is never empty, so the index from SegmentOf is valid for it.
std::vector<Simulator::Segment> Simulator::SegmentsOf(const Run& run) {
  if (!run.segments.empty()) return run.segments;
  Segment all;
  all.plan = run.plan;
  return {all};
}

// Shares are relative and need not add up to 1; negative ones count as 0. The running sum is
// rounded, not each share, so rounding errors do not pile up: three equal shares of 10 players end
// at 3, 7 and 10, giving 3, 4 and 3 players. The last segment takes whoever is left.
int Simulator::SegmentOf(const std::vector<Segment>& segments, int player, int players) {
  double total = 0;
  for (const Segment& s : segments) total += std::max(0.0, s.share);
  if (total <= 0) return 0;
  double upTo = 0;
  for (size_t i = 0; i + 1 < segments.size(); ++i) {
    upTo += std::max(0.0, segments[i].share);
    if (player < std::llround(upTo / total * players)) return static_cast<int>(i);
  }
  return static_cast<int>(segments.size()) - 1;
}

// Starts with no level rows, as SimStats adds them when a level is reached. Parent and children
// use the same shape, which Add insists on.
SimStats Simulator::EmptyStats(const std::vector<Segment>& segments) {
  int days = 1;
  for (const Segment& s : segments) days = std::max(days, s.plan.days);
  return SimStats(days, 0, static_cast<int>(segments.size()));
}

SimStats Simulator::Play(const Run& run) {
  const std::vector<Segment> segments = SegmentsOf(run);
  SimStats total = EmptyStats(segments);
  // No more workers than players, and one even for an empty run.
  const int workers = std::clamp(run.workers, 1, std::max(1, run.players));
  if (workers == 1) {
    int finished = 0;
    PlayShare(run, segments, 0, 1, total, [&] {
      if (run.progress) run.progress(++finished, run.players);
    });
    return total;
  }

  // All workers share this pipe. Single-byte writes cannot mix, so the number of bytes read is the
  // number of players finished.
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
      SimStats mine = EmptyStats(segments);
      PlayShare(run, segments, w, workers, mine, [&] {
        const char tick = 1;
        WriteAll(progress[1], &tick, 1);
      });
      const std::vector<int64_t> flat = mine.Flatten();
      const bool ok = WriteAll(result[1], flat.data(), flat.size() * sizeof(int64_t));
      // _exit skips the exit handlers and buffered output that the child inherited from the
      // parent.
      _exit(ok ? 0 : 1);
    }
    // While the parent held this write end, the pipe would never report its end and the reading
    // loop would not stop. Closing it before the next fork also keeps it out of later workers.
    close(result[1]);
    results.push_back(result[0]);
    children.push_back(pid);
  }
  close(progress[1]);

  // Progress and results are read as they come: a worker's answers can be far larger than a
  // pipe holds, so it can only finish writing them while they are being read.
  std::vector<std::vector<char>> answers(results.size());
  std::vector<bool> open(results.size(), true);
  bool progressOpen = true;
  int finished = 0;
  char buffer[1 << 16];
  for (;;) {
    std::vector<pollfd> fds;
    std::vector<int> owner;  // -1: the progress pipe, else the worker
    if (progressOpen) {
      fds.push_back({progress[0], POLLIN, 0});
      owner.push_back(-1);
    }
    for (size_t w = 0; w < results.size(); ++w)
      if (open[w]) {
        fds.push_back({results[w], POLLIN, 0});
        owner.push_back(static_cast<int>(w));
      }
    if (fds.empty()) break;
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("bingo-sim: cannot wait for the workers");
    }
    for (size_t i = 0; i < fds.size(); ++i) {
      // A closed pipe is reported here too, and the read then returns 0.
      if (fds[i].revents == 0) continue;
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (owner[i] < 0) {
        if (n <= 0) {
          progressOpen = false;
          close(progress[0]);
          continue;
        }
        finished += static_cast<int>(n);
        if (run.progress) run.progress(std::min(finished, run.players), run.players);
        continue;
      }
      const size_t w = static_cast<size_t>(owner[i]);
      // An end and a read error are treated alike; answers cut short are refused by FromFlat
      // below.
      if (n <= 0) {
        open[w] = false;
        close(results[w]);
        continue;
      }
      answers[w].insert(answers[w].end(), buffer, buffer + n);
    }
  }

  bool failed = false;
  // Every child is waited for, even after a failure, so that none is left as a zombie.
  for (size_t w = 0; w < results.size(); ++w) {
    int status = 0;
    while (waitpid(children[w], &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      failed = true;
      continue;
    }
    try {
      total.Add(SimStats::FromFlat(Words(answers[w])));
    } catch (const std::exception&) {
      failed = true;
    }
  }
  if (failed) throw std::runtime_error("bingo-sim: a worker did not finish its players");
  return total;
}

}  // namespace sim
