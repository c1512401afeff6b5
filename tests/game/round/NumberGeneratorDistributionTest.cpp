// The cards the generator deals must come out with the same odds as they did before it was made
// fast. The algorithm as it was, on the generator it ran on, is kept here as the reference; both
// deal a large seeded sample and a chi-square test of homogeneity compares what matters to a
// player: how many called numbers a card carries, how many patterns they complete, and on which
// cells they sit.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <span>
#include <vector>

#include "PrefsScope.h"
#include "engine/core/Random.h"
#include "engine/io/Prefs.h"
#include "game/player/MasterDataSaver.h"
#include "game/round/CallListGenerator.h"
#include "game/round/NumberGenerator.h"
#include "game/round/Result.h"

namespace {

using Board = std::array<std::array<int, 5>, 5>;

// ---------------------------------------------------------------- the reference, as it was

class ReferenceDealer {
 public:
  explicit ReferenceDealer(uint32_t seed) : rng_(seed) {}

  int Range(int a, int b) {
    if (b <= a) return a;
    std::uniform_int_distribution<int> d(a, b - 1);
    return d(rng_);
  }

  void Shuffle(std::span<int> list) {
    for (int i = 0; i < static_cast<int>(list.size()); ++i) std::swap(list[i], list[Range(0, i)]);
  }

  // When `uniformSlots` is set the slots of a group are mixed by an ordinary shuffle, which lets a
  // number keep its slot: a fault the comparison must notice.
  Board Deal(bool willWin, int nBallMatch, std::array<int, 25>& called, bool uniformSlots = false) {
    std::array<int, 75> all{};
    for (int k = 0; k < 75; ++k) all[k] = k + 1;
    Shuffle(all);
    std::array<int, 50> off{};
    std::copy_n(all.begin(), 25, called.begin());
    std::copy_n(all.begin() + 25, 50, off.begin());
    Shuffle(called);
    Shuffle(off);
    Board board{};
    std::array<int, 12> matched{};
    for (;;) {
      do {
        for (auto& g : board) g.fill(0);
        std::array<int, 25> copy = called;
        Shuffle(copy);
        std::copy_n(copy.begin(), 12, matched.begin());
        auto place = [&board](int n) {
          for (int& slot : board[(n - 1) / 15])
            if (slot == 0) {
              slot = n;
              break;
            }
        };
        for (int i = 0; i < nBallMatch; ++i) place(matched[i]);
        for (int n : off) place(n);
      } while (std::any_of(board.begin(), board.end(), [](const auto& g) { return std::find(g.begin(), g.end(), 0) != g.end(); }));
      for (auto& g : board) {
        if (uniformSlots) {
          for (int j = 4; j > 0; --j) std::swap(g[j], g[Range(0, j + 1)]);
        } else {
          Shuffle(g);
        }
      }
      bool items[5][5] = {};
      items[2][2] = true;
      for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y)
          if (std::find(matched.begin(), matched.begin() + nBallMatch, board[x][y]) != matched.begin() + nBallMatch)
            items[x][y] = true;
      int count = 0;
      for (int i = 0; i < 5; ++i) {
        bool row = true, col = true;
        for (int j = 0; j < 5; ++j) {
          row = row && items[i][j];
          col = col && items[j][i];
        }
        count += row + col;
      }
      bool d1 = true, d2 = true;
      for (int i = 0; i < 5; ++i) {
        d1 = d1 && items[i][i];
        d2 = d2 && items[i][4 - i];
      }
      count += d1 + d2 + (items[0][0] && items[0][4] && items[4][0] && items[4][4]);
      if ((count > 0) == willWin) return board;
    }
  }

 private:
  std::mt19937 rng_;
};

// ---------------------------------------------------------------- what is compared

struct Tally {
  std::map<int, long> placed;    // called numbers on the card
  std::map<int, long> patterns;  // patterns they complete with the free centre
  std::map<int, long> cells;     // cells holding a called number
  long cards = 0;

  void Add(const Board& board, std::span<const int> called) {
    game::Result r;
    r.ResetResultBoard();
    int onCard = 0;
    for (int x = 0; x < 5; ++x)
      for (int y = 0; y < 5; ++y)
        if (std::find(called.begin(), called.end(), board[x][y]) != called.end()) {
          ++onCard;
          if (!(x == 2 && y == 2)) {
            r.setValueToResult(x, y);
            ++cells[5 * x + y];
          }
        }
    ++placed[onCard];
    ++patterns[r.CountBingo()];
    ++cards;
  }
};

// Chi-square statistic of two samples over the same bins, bins too thin to test merged into one.
struct ChiSquare {
  double statistic = 0;
  int degrees = 0;

  ChiSquare(const std::map<int, long>& a, const std::map<int, long>& b) {
    std::map<int, long> keys;
    for (auto& [k, v] : a) keys[k] += v;
    for (auto& [k, v] : b) keys[k] += v;
    double na = 0, nb = 0;
    for (auto& [k, v] : a) na += v;
    for (auto& [k, v] : b) nb += v;
    std::vector<std::pair<double, double>> bins;
    double thinA = 0, thinB = 0;
    for (auto& [k, total] : keys) {
      const double ca = a.count(k) ? a.at(k) : 0, cb = b.count(k) ? b.at(k) : 0;
      if (total < 20) {
        thinA += ca;
        thinB += cb;
      } else {
        bins.push_back({ca, cb});
      }
    }
    if (thinA + thinB > 0) bins.push_back({thinA, thinB});
    for (auto [ca, cb] : bins) {
      const double d = ca * std::sqrt(nb / na) - cb * std::sqrt(na / nb);
      statistic += d * d / (ca + cb);
    }
    degrees = static_cast<int>(bins.size()) - 1;
  }

  // The value a sample from the same distribution exceeds once in a thousand (Wilson-Hilferty).
  double Critical() const {
    const double k = degrees, z = 3.09;
    return k * std::pow(1 - 2 / (9 * k) + z * std::sqrt(2 / (9 * k)), 3);
  }
  bool Same() const { return degrees < 1 || statistic < Critical(); }
};

class NumberGeneratorDistributionTest : public ::testing::Test {
 protected:
  static constexpr int kCards = 20000;

  void SetUp() override {
    game::MasterDataSaver::ResetStatics();
    game::CallListGenerator::ResetStatics();
    engine::Random::InitState(20240601);
  }

  // Cards from the game's generator, each on a fresh deal, planned as asked.
  static Tally GameCards(bool win) {
    Tally t;
    for (int i = 0; i < kCards; ++i) {
      game::CallListGenerator::MakeCallList();
      engine::Prefs::SetString("willBingoList", win ? "01" : "00");
      game::NumberGenerator generator;
      const Board board = generator.GetOnBoardList();
      t.Add(board, game::CallListGenerator::callList);
    }
    return t;
  }

  // The same from the reference; a new player's card carries 8 to 10 called numbers.
  static Tally ReferenceCards(bool win, bool uniformSlots = false) {
    ReferenceDealer dealer(777);
    Tally t;
    std::array<int, 25> called{};
    for (int i = 0; i < kCards; ++i) {
      const int nBallMatch = dealer.Range(8, 11);
      const Board board = dealer.Deal(win, nBallMatch, called, uniformSlots);
      t.Add(board, called);
    }
    return t;
  }

  roundtest::PrefsScope prefs;
};

TEST_F(NumberGeneratorDistributionTest, CardsKeepTheOddsOfTheAlgorithmAsItWas) {
  for (bool win : {true, false}) {
    const Tally game = GameCards(win), reference = ReferenceCards(win);
    struct Measure {
      const char* name;
      const std::map<int, long>& ours;
      const std::map<int, long>& theirs;
    };
    for (const Measure& m : {Measure{"called numbers on the card", game.placed, reference.placed},
                             Measure{"patterns completed", game.patterns, reference.patterns},
                             Measure{"cells of called numbers", game.cells, reference.cells}}) {
      const ChiSquare chi(m.ours, m.theirs);
      // A planned loss completes nothing: one bin, nothing to compare but the count below.
      if (win || &m.ours != &game.patterns) {
        EXPECT_GE(chi.degrees, 1) << m.name;
      }
      EXPECT_TRUE(chi.Same()) << (win ? "planned win, " : "planned loss, ") << m.name << ": chi-square "
                              << chi.statistic << " with " << chi.degrees << " degrees, limit " << chi.Critical();
    }
    // A planned win completes a pattern and a planned loss none, every time.
    EXPECT_EQ(game.patterns.count(0) ? game.patterns.at(0) : 0, win ? 0 : kCards);
  }
}

TEST_F(NumberGeneratorDistributionTest, TheComparisonNoticesSlotsMixedTheWrongWay) {
  // An ordinary shuffle of the slots in place of the cyclic one moves the called numbers to other
  // cells with other odds; the same test must tell the two apart.
  const Tally right = ReferenceCards(true), wrong = ReferenceCards(true, true);
  const ChiSquare chi(right.cells, wrong.cells);
  EXPECT_FALSE(chi.Same()) << "chi-square " << chi.statistic << ", limit " << chi.Critical();
}

}  // namespace
