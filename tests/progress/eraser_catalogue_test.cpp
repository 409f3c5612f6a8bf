/*
 * Checks the eraser skin catalogue: lookup by id, which skin is offered at a level start, the
 * badge for unseen skins, and the refusal of malformed data. Most tests use a small catalogue
 * built in code, together with a player record and an in-memory preference store. Offers depend on
 * the catalogue and the record, the badge on the record and the preferences. The last test loads
 * the real catalogue through the asset cache and checks its contents.
 */
#include <gtest/gtest.h>

#include <set>

#include "monetisation/tracker_controller.h"
#include "platform/services/prefs.h"
#include "progress/eraser_catalogue.h"
#include "progress/user_data.h"
#include "support/process_fixture.h"

namespace qv {
namespace {

// Sets only the id and the unlock rule. The sprites stay unset, so a skin made here needs both
// before its OnLoaded can pass.
EraserPropertyPtr Skin(const std::string& id, UnlockType type, int quantity) {
  auto e = std::make_shared<EraserProperty>();
  e->id = id;
  e->unlock = {type, quantity};
  return e;
}

struct CatalogueTest : qv::test::ProcessFixture {
  Engine engine;
  MemoryPrefs& prefs = PrefsSlot().Install<MemoryPrefs>();
  EraserPropertyPool pool;
  UserData record;

  CatalogueTest() {
    engine.CreateGameObject("tracker")->AddComponent<TrackerController>();
    // Order and repeats matter here. eraser_8 appears twice with different rules, two Level skins
    // share 10, and the Ads and DailyReward skins also carry 10, so a check that looked at the
    // quantity alone would offer the wrong skin.
    pool.eraserProperties = {Skin("eraser_0", UnlockType::Level, 1), Skin("eraser_ads", UnlockType::Ads, 10),
                             Skin("eraser_8", UnlockType::Level, 8), Skin("eraser_10", UnlockType::Level, 10),
                             Skin("eraser_10b", UnlockType::Level, 10), Skin("eraser_daily", UnlockType::DailyReward, 10),
                             Skin("eraser_8", UnlockType::Ads, 3)};
    record.unlockedEraserIds = {"eraser_0"};
  }
};

// With a repeated id the entry at index 2 wins over the later Ads one. Case differences, a mere
// prefix and an empty id find nothing and give null.
TEST_F(CatalogueTest, GetIsExactAndReturnsTheFirst) {
  EXPECT_EQ(pool.Get("eraser_8"), pool.eraserProperties[2]);
  EXPECT_EQ(pool.Get("eraser_8")->unlock.unlockType, UnlockType::Level);
  EXPECT_EQ(pool.Get("Eraser_8"), nullptr);
  EXPECT_EQ(pool.Get("eraser_"), nullptr);
  EXPECT_EQ(pool.Get(""), nullptr);
}

TEST_F(CatalogueTest, LevelStartCheck) {
  // A Level skin is offered only when its quantity equals the player's level and it is still
  // locked. At 10 the two matching skins therefore come one after the other as they are unlocked,
  // and at 9 nothing is offered although eraser_8 is still locked.
  record.level = 10;
  ASSERT_TRUE(pool.HasEraserAvailable(record));
  EXPECT_EQ(pool.EraserAvailable(record)->id, "eraser_10") << "first in catalogue order; never the Ads skin at 10";
  record.UnlockEraser("eraser_10");
  EXPECT_EQ(pool.EraserAvailable(record)->id, "eraser_10b");
  record.UnlockEraser("eraser_10b");
  EXPECT_FALSE(pool.HasEraserAvailable(record)) << "Ads and DailyReward skins are never offered at level start";
  record.level = 9;
  EXPECT_FALSE(pool.HasEraserAvailable(record)) << "a skipped Level skin (8) waits for the collection screen";
  record.level = 8;
  EXPECT_EQ(pool.EraserAvailable(record)->id, "eraser_8");
}

// The badge compares the record's unlocked ids with marks kept in the preferences, one per skin,
// under "unlock_" plus the id. Unlocking a skin leaves no mark, so the badge returns until
// MarkSeen is called for it.
TEST_F(CatalogueTest, BadgeUntilEveryUnlockedSkinWasSeen) {
  EXPECT_TRUE(EraserPropertyPool::HasUnseenUnlockedEraser(record)) << "a new player sees the badge";
  EraserPropertyPool::MarkSeen("eraser_0");
  EXPECT_EQ(prefs.GetInt("unlock_eraser_0"), 1);
  EXPECT_FALSE(EraserPropertyPool::HasUnseenUnlockedEraser(record));
  record.UnlockEraser("eraser_8");
  EXPECT_TRUE(EraserPropertyPool::HasUnseenUnlockedEraser(record));
  EraserPropertyPool::MarkSeen("eraser_8");
  EXPECT_FALSE(EraserPropertyPool::HasUnseenUnlockedEraser(record));
}

TEST_F(CatalogueTest, BrokenCatalogueIsRefused) {
  EraserPropertyPool noStarter;
  noStarter.assetPath = "erasers/x.json";
  noStarter.eraserProperties = {Skin("eraser_1", UnlockType::Level, 3)};
  EXPECT_THROW(noStarter.OnLoaded(), ContentError);
  noStarter.eraserProperties.push_back(nullptr);
  EXPECT_THROW(noStarter.OnLoaded(), ContentError);

  // Starts as a valid skin and is then broken one field at a time, so each throw has a single
  // cause.
  auto bad = Skin("eraser_1", UnlockType::Level, 3);
  bad->spriteDisplay = bad->spriteMask = Sprite::Create(std::make_shared<Texture>(4, 4, TextureFormat::RGBA32), Rect{0, 0, 4, 4});
  EXPECT_NO_THROW(bad->OnLoaded());
  // NaN needs its own case: it compares false with everything, so a plain test for scale <= 0
  // would let it through.
  for (float s : {0.0f, -1.0f, std::nanf("")}) {
    bad->scale = s;
    EXPECT_THROW(bad->OnLoaded(), ContentError) << s;
  }
  // The scale is made valid again so that only the missing mask can cause the next throw.
  bad->scale = 1;
  bad->spriteMask = nullptr;
  EXPECT_THROW(bad->OnLoaded(), ContentError);
}

TEST_F(CatalogueTest, UnlockTypeReadsNamesAndNumbers) {
  struct Case {
    Json value;
    bool ok;
    UnlockType expected;
  };
  // Names must match in case, and numbers must belong to a known type: 2 is DailyReward, 7 is
  // refused. A boolean is refused too, not read as 1. The expected value is ignored in the rows
  // that fail.
  const Case cases[] = {{"Ads", true, UnlockType::Ads}, {2, true, UnlockType::DailyReward}, {"ads", false, {}},
                        {7, false, {}}, {true, false, {}}};
  for (const Case& c : cases) {
    EraserUnlock u;
    LoadContext ctx;
    Json obj = {{"unlockType", c.value}, {"quantity", 4}};
    if (c.ok) {
      ReadFields(u, obj, ctx);
      EXPECT_EQ(u.unlockType, c.expected) << c.value.dump();
    } else {
      EXPECT_THROW(ReadFields(u, obj, ctx), FieldError) << c.value.dump();
    }
  }
}

TEST(ShippedCatalogue, HoldsTheStarterAndSkinsOfEveryKind) {
  // Emptied first, so the catalogue is loaded anew and not taken from an earlier test. The second
  // Load at the end must then return the same pointer.
  Assets::ClearCache();
  auto pool = Assets::Load<EraserPropertyPool>(EraserPropertyPool::kPath);
  ASSERT_GE(pool->eraserProperties.size(), 10u);
  EXPECT_EQ(pool->eraserProperties[0]->id, "eraser_0");
  int level = 0, ads = 0, daily = 0;
  std::set<std::string> ids, levels;
  std::set<std::pair<float, float>> feels;
  for (const auto& e : pool->eraserProperties) {
    EXPECT_TRUE(ids.insert(e->id).second) << e->id;
    EXPECT_EQ(e->id.rfind("eraser_", 0), 0u);
    feels.insert({e->scale, e->detectPointRadius});
    switch (e->unlock.unlockType) {
      case UnlockType::Level:
        // The starter is left out of the count but its level still enters the set below, so no
        // other Level skin may share it.
        if (e->id != "eraser_0") ++level;
        EXPECT_TRUE(levels.insert(std::to_string(e->unlock.quantity)).second) << "two skins at one level: " << e->id;
        break;
      case UnlockType::Ads: ++ads; break;
      case UnlockType::DailyReward: ++daily; break;
    }
    // The stamp is a shape: a good part of it opaque, the corners clear.
    const auto& tex = e->spriteMask->texture();
    ASSERT_TRUE(tex) << e->id;
    // Counts texels with alpha above one half; more than a quarter must qualify, so a 64 x 64 mask
    // would need over 1024.
    int opaque = 0;
    for (int y = 0; y < tex->height(); ++y)
      for (int x = 0; x < tex->width(); ++x) opaque += tex->GetPixel(x, y).a > 0.5f;
    EXPECT_GT(opaque, tex->width() * tex->height() / 4) << e->id;
    EXPECT_LT(tex->GetPixel(0, 0).a, 0.1f) << e->id;
    ASSERT_TRUE(e->spriteDisplay) << e->id;
    // Display and stamp cover the same world size, so the skin under the finger fits the stamp.
    EXPECT_NEAR(e->spriteDisplay->bounds().Size().x, e->spriteMask->bounds().Size().x, 1e-4) << e->id;
  }
  EXPECT_GE(level, 4);
  EXPECT_TRUE(ads == 2 || ads == 3);
  EXPECT_EQ(daily, 2);
  // The set keeps distinct pairs of scale and detection radius, so skins that share both values
  // count once.
  EXPECT_GE(feels.size(), 6u) << "skins should differ in size and reach";
  EXPECT_EQ(Assets::Load<EraserPropertyPool>(EraserPropertyPool::kPath), pool) << "one catalogue, the asset cache's";
}

}  // namespace
}  // namespace qv
