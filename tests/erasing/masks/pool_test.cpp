/*
 * Exercises the pool that lends render textures to eraser masks, first through direct Get and Free
 * calls, then through masks that take an entry when started and return it when destroyed. The pool
 * is one shared instance, and textureStates lists its free and lent entries together, so the size
 * checks show whether a request reused an entry or created one. CheckClearThreshold empties that
 * list once it is long enough, whoever still holds the textures.
 */
#include <gtest/gtest.h>

#include "erasing/render_texture_cache.h"
#include "erasing/renderer_mask.h"
#include "mask_fixture.h"

namespace qv::test {

using PoolTest = MaskFixture;

TEST_F(PoolTest, ReusesOnlyFreeEntriesOfExactlyTheSize) {
  auto* pool = RenderTextureCache::Instance();
  auto a = pool->Get(512, 512);
  auto b = pool->Get(512, 512);
  EXPECT_NE(a, b);
  EXPECT_NE(a->texture, b->texture);
  EXPECT_EQ(a->texture->format(), TextureFormat::R8);
  EXPECT_EQ(a->texture->depth(), 0);
  pool->Free(a);
  EXPECT_EQ(pool->Get(512, 512), a);  // the first free match, in creation order
  // A different size never takes a free 512 x 512 entry.
  pool->Free(b);
  auto c = pool->Get(512, 256);
  EXPECT_NE(c, b);
  EXPECT_EQ(c->texture->width(), 512);
  EXPECT_EQ(c->texture->height(), 256);
  // Entry a is lent again and b is free, but the 512 x 256 request matches neither, so it adds a
  // third entry.
  EXPECT_EQ(pool->textureStates.size(), 3u);
}

TEST_F(PoolTest, TeardownCheckClearsAtTheThreshold) {
  auto* pool = RenderTextureCache::Instance();
  // CreateRenderTexture adds an entry without searching for a free one, which is how the list
  // reaches 14 equal entries.
  for (int i = 0; i < 14; ++i) pool->CreateRenderTexture(64, 64);
  pool->CheckClearThreshold();
  EXPECT_EQ(pool->textureStates.size(), 14u);
  auto used = pool->Get(64, 64);  // free entries are reused: still 14
  EXPECT_EQ(pool->textureStates.size(), 14u);
  // This is the 15th entry. A count of 14 survived the check above, so the pair of checks pins the
  // limit exactly.
  auto extra = pool->CreateRenderTexture(32, 32, true);
  // Holding the texture itself lets its width be read after the pool has dropped the entry; a
  // released texture reports 0.
  RenderTexturePtr tex = extra->texture;
  pool->CheckClearThreshold();
  EXPECT_TRUE(pool->textureStates.empty());
  EXPECT_EQ(tex->width(), 0) << "a clear releases textures still in use too";

  // Giving back an entry dropped by the clear leaves the pool as it is.
  pool->Free(used);
  EXPECT_TRUE(pool->textureStates.empty());
  auto fresh = pool->Get(64, 64);
  EXPECT_NE(fresh, used);
  EXPECT_EQ(pool->textureStates.size(), 1u);
}

TEST_F(PoolTest, MasksTakeDistinctTexturesAndGiveThemBackOnTeardown) {
  auto sprite = SolidSprite(64, colors::White);
  std::vector<GameObject*> level;
  std::vector<RenderTexture*> first;
  for (int i = 0; i < 2; ++i) {
    GameObject* go = engine.CreateGameObject("layer");
    go->AddComponent<SpriteRenderer>()->sprite = sprite;
    auto* m = StartStage(go->AddComponent<SpriteRendererMask>());
    first.push_back(m->maskTexture());
    level.push_back(go);
  }
  EXPECT_NE(first[0], first[1]);
  // Immediate destruction runs each mask's teardown now, so both entries are free before the
  // second pair of masks asks for textures.
  for (GameObject* go : level) engine.DestroyImmediate(go);
  auto* pool = RenderTextureCache::Instance();
  pool->CheckClearThreshold();  // 2 < 15: kept
  std::vector<RenderTexture*> second;
  for (int i = 0; i < 2; ++i) {
    GameObject* go = engine.CreateGameObject("layer");
    go->AddComponent<SpriteRenderer>()->sprite = sprite;
    second.push_back(StartStage(go->AddComponent<SpriteRendererMask>())->maskTexture());
  }
  // Comparing the vectors checks order as well: the first new mask gets the first old texture.
  EXPECT_EQ(first, second);
  EXPECT_EQ(pool->textureStates.size(), 2u);
}

TEST_F(PoolTest, ReinitialisingGivesBackTheEarlierEntry) {
  GameObject* go = engine.CreateGameObject("layer");
  go->AddComponent<SpriteRenderer>()->sprite = SolidSprite(64, colors::White);
  auto* m = StartStage(go->AddComponent<SpriteRendererMask>());
  auto firstState = m->maskTextureState;
  // The old entry has to go back before a new one is requested. The other way round, the pool
  // would find nothing free and grow to 2.
  m->Initialize();
  EXPECT_EQ(m->maskTextureState, firstState) << "given back, then the same free entry is taken";
  EXPECT_EQ(RenderTextureCache::Instance()->textureStates.size(), 1u);
}

TEST_F(PoolTest, MaskOutlivingThePoolSkipsTheGiveBack) {
  GameObject* go = engine.CreateGameObject("layer");
  go->AddComponent<SpriteRenderer>()->sprite = SolidSprite(64, colors::White);
  StartStage(go->AddComponent<SpriteRendererMask>());
  auto* pool = RenderTextureCache::Instance();
  // Counted while the pool's object and the layer both exist. Once both are destroyed at least two
  // fewer are alive, and a pool created again during the mask's teardown would break that bound.
  size_t objects = engine.objects().size();
  engine.DestroyImmediate(pool->gameObject());
  EXPECT_TRUE(RenderTextureCache::IsInstanceDestroyed());
  engine.DestroyImmediate(go);
  // No pool was created again to receive the texture.
  EXPECT_EQ(RenderTextureCache::Existing(), nullptr);
  size_t alive = 0;
  for (auto& o : engine.objects()) alive += o->IsAlive();
  EXPECT_LE(alive, objects - 2);
}

TEST_F(PoolTest, OutOfRangeMaskSizeFallsBackWithAWarning) {
  log::LogCapture cap;
  GameObject* go = engine.CreateGameObject("layer");
  go->AddComponent<SpriteRenderer>()->sprite = SolidSprite(64, colors::White);
  auto* m = go->AddComponent<SpriteRendererMask>();
  // Set before StartStage, because the texture size is taken from these fields when the mask
  // starts. Zero and a negative value are both rejected.
  m->width = 0;
  m->height = -5;
  StartStage(m);
  EXPECT_EQ(m->maskTexture()->width(), 512);
  EXPECT_EQ(m->maskTexture()->height(), 512);
  EXPECT_TRUE(cap.Contains(log::Level::Warning, "out of range"));
}

}  // namespace qv::test
