/*
 * Keeps a mutex-guarded count of open links and a generation number that serves as the token
 * between Begin and End.
 */
#include "engine/core/RealTimeLinks.h"

#include <mutex>

namespace engine {
namespace {
std::mutex g_mutex;
int g_open = 0;
uint64_t g_generation = 1;
}  // namespace

uint64_t RealTimeLinks::Begin() {
  std::lock_guard lock(g_mutex);
  ++g_open;
  return g_generation;
}

void RealTimeLinks::End(uint64_t token) {
  std::lock_guard lock(g_mutex);
  if (token == g_generation && g_open > 0) --g_open;
}

int RealTimeLinks::Open() {
  std::lock_guard lock(g_mutex);
  return g_open;
}

void RealTimeLinks::ResetStatics() {
  std::lock_guard lock(g_mutex);
  g_open = 0;
  // After generation 1 becomes 2, a late End(1) leaves the count alone.
  ++g_generation;
}

}  // namespace engine
