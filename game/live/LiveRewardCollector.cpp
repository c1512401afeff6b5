#include "game/live/LiveRewardCollector.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <set>

#include "cloud/client/Client.h"
#include "cloud/core/CloudError.h"
#include "cloud/core/ConsumeResult.h"
#include "cloud/core/ItemInstance.h"
#include "engine/core/Debug.h"
#include "game/backend/CloudService.h"
#include "game/player/MasterDataSaver.h"

namespace game {

namespace {

// Items with a consume under way: a second Collect meanwhile leaves them to the first.
std::set<std::string>& InFlight() {
  static std::set<std::string> items;
  return items;
}

// A reward can be no larger than a full card's bingos could bring; anything beyond is not ours.
constexpr int kMaxAmount = 1'000'000;

}  // namespace

bool LiveRewardCollector::ReadAmounts(const std::string& annotation, int& tickets, int& gems) {
  const nlohmann::json note = nlohmann::json::parse(annotation, nullptr, false);
  if (!note.is_object()) return false;
  auto amount = [&](const char* key, int& out) {
    const auto it = note.find(key);
    if (it == note.end() || !it->is_number_integer()) return false;
    const auto value = it->get<int64_t>();
    if (value < 0 || value > kMaxAmount) return false;
    out = static_cast<int>(value);
    return true;
  };
  int t = 0, g = 0;
  if (!amount("tickets", t) || !amount("gems", g)) return false;
  tickets = t;
  gems = g;
  return true;
}

void LiveRewardCollector::Collect(std::function<void(const Collected&)> done) {
  cloud::Client* client = CloudService::Get();
  if (!client || !client->IsLoggedIn()) return;
  client->GetUserInventory(
      [done](const std::vector<cloud::ItemInstance>& items) {
        struct Pending {
          int left = 0;
          Collected collected;
          std::function<void(const Collected&)> done;
          void Answered() {
            if (--left == 0 && done) done(collected);
          }
        };
        auto pending = std::make_shared<Pending>();
        pending->done = done;
        std::vector<cloud::ItemInstance> rewards;
        for (const auto& item : items)
          if (item.itemId == kItemId && item.remainingUses > 0 && !InFlight().count(item.itemInstanceId))
            rewards.push_back(item);
        pending->left = static_cast<int>(rewards.size()) + 1;
        cloud::Client* client = CloudService::Get();
        for (const auto& item : rewards) {
          int tickets = 0, gems = 0;
          if (!ReadAmounts(item.annotation, tickets, gems)) {
            engine::Debug::LogWarning("Live reward " + item.itemInstanceId + " unreadable, left alone");
            pending->Answered();
            continue;
          }
          if (!client) {
            pending->Answered();
            continue;
          }
          InFlight().insert(item.itemInstanceId);
          const std::string id = item.itemInstanceId;
          client->ConsumeItem(
              id, 1,
              [pending, id, tickets, gems](const cloud::ConsumeResult&) {
                InFlight().erase(id);
                MasterDataSaver::nBingoTickets += tickets;
                MasterDataSaver::nGems += gems;
                MasterDataSaver::saveDataToPlayerPref(true);
                engine::Debug::Log("Live reward collected: " + std::to_string(tickets) + " tickets, " +
                                   std::to_string(gems) + " gems");
                pending->collected.items += 1;
                pending->collected.tickets += tickets;
                pending->collected.gems += gems;
                pending->Answered();
              },
              [pending, id](const cloud::CloudError& error) {
                InFlight().erase(id);
                engine::Debug::Log("Live reward " + id + " not collected: " + error.code);
                pending->Answered();
              });
        }
        pending->Answered();
      },
      [](const cloud::CloudError& error) {
        engine::Debug::LogWarning("Live rewards: the inventory could not be read: " + error.code);
      });
}

void LiveRewardCollector::ResetStatics() { InFlight().clear(); }

}  // namespace game
