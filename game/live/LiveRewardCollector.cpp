#include "game/live/LiveRewardCollector.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "cloud/client/Client.h"
#include "cloud/core/CloudError.h"
#include "cloud/core/ConsumeResult.h"
#include "cloud/core/ItemInstance.h"
#include "engine/core/Debug.h"
#include "engine/io/Prefs.h"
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

std::set<std::string> LiveRewardCollector::AddedNotConsumed() {
  std::set<std::string> ids;
  const nlohmann::json list =
      nlohmann::json::parse(engine::Prefs::GetString(kAddedKey, "[]"), nullptr, false);
  if (!list.is_array()) return ids;
  for (const auto& id : list)
    if (id.is_string()) ids.insert(id.get<std::string>());
  return ids;
}

void LiveRewardCollector::KeepAddedNotConsumed(const std::set<std::string>& ids) {
  if (ids.empty()) {
    engine::Prefs::DeleteKey(kAddedKey);
  } else {
    engine::Prefs::SetString(kAddedKey,
                             nlohmann::json(std::vector<std::string>(ids.begin(), ids.end())).dump());
  }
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
        std::set<std::string> unused;
        for (const auto& item : items) {
          if (item.itemId != kItemId || item.remainingUses <= 0) continue;
          unused.insert(item.itemInstanceId);
          if (!InFlight().count(item.itemInstanceId)) rewards.push_back(item);
        }
        // An item added here whose consume was answered after all (the answer lost, or the game
        // closed before it came) is no longer among the unused ones: it is done.
        std::set<std::string> added = AddedNotConsumed();
        const size_t before = added.size();
        for (auto it = added.begin(); it != added.end();)
          it = unused.count(*it) || InFlight().count(*it) ? std::next(it) : added.erase(it);
        if (added.size() != before) {
          KeepAddedNotConsumed(added);
          engine::Prefs::Save();
        }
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
          const std::string id = item.itemInstanceId;
          InFlight().insert(id);
          // The reward is added and marked as added in one save before the cloud is asked to
          // consume it, so a game closed meanwhile neither loses it nor adds it again.
          if (!added.count(id)) {
            added.insert(id);
            KeepAddedNotConsumed(added);
            MasterDataSaver::nBingoTickets += tickets;
            MasterDataSaver::nGems += gems;
            MasterDataSaver::saveDataToPlayerPref(true);
            engine::Debug::Log("Live reward collected: " + std::to_string(tickets) + " tickets, " +
                               std::to_string(gems) + " gems");
          }
          pending->collected.items += 1;
          pending->collected.tickets += tickets;
          pending->collected.gems += gems;
          client->ConsumeItem(
              id, 1,
              [pending, id](const cloud::ConsumeResult&) {
                InFlight().erase(id);
                auto ids = AddedNotConsumed();
                ids.erase(id);
                KeepAddedNotConsumed(ids);
                engine::Prefs::Save();
                pending->Answered();
              },
              [pending, id, tickets, gems](const cloud::CloudError& error) {
                InFlight().erase(id);
                if (error.code == "ItemNotFound" || error.code == "NotEnoughUses") {
                  // Unused when the inventory was read, used up now: another copy of the game
                  // collected it meanwhile, so it is taken back here.
                  auto ids = AddedNotConsumed();
                  ids.erase(id);
                  KeepAddedNotConsumed(ids);
                  MasterDataSaver::nBingoTickets = std::max(0, MasterDataSaver::nBingoTickets - tickets);
                  MasterDataSaver::nGems = std::max(0, MasterDataSaver::nGems - gems);
                  MasterDataSaver::saveDataToPlayerPref(true);
                  pending->collected.items -= 1;
                  pending->collected.tickets -= tickets;
                  pending->collected.gems -= gems;
                  engine::Debug::Log("Live reward " + id + " was collected elsewhere: " + error.code);
                } else {
                  // Added and kept; the next collect asks the cloud to consume it again.
                  engine::Debug::Log("Live reward " + id + " not consumed yet: " + error.code);
                }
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
