#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/content.h"

namespace qv {
namespace {
namespace fs = std::filesystem;

class CountAsset : public DataAsset {
  QV_DATA_ASSET(CountAsset)
 public:
  int count = 0;
  void Reflect(FieldVisitor& v) override { v("count", count); }
};
QV_REGISTER_DATA_ASSET(CountAsset)

// A content folder whose files the test rewrites, to tell a shared asset from a fresh load.
struct AssetCacheTest : ::testing::Test {
  fs::path root = fs::temp_directory_path() / ("qv_cache_" + std::to_string(::getpid()));
  std::string oldRoot = Assets::Root();
  void SetUp() override {
    fs::create_directories(root);
    Assets::SetRoot(root.string());
  }
  void TearDown() override {
    Assets::SetRoot(oldRoot);
    fs::remove_all(root);
  }
  void Write(int count) {
    std::ofstream(root / "count.json") << Json{{"type", "CountAsset"}, {"count", count}}.dump();
    std::ofstream(root / "tree.json") << Json{{"name", "T" + std::to_string(count)}}.dump();
  }
  static int Count() { return Assets::Load<CountAsset>("count.json")->count; }
  static std::string TreeName() { return Assets::Load<Prefab>("tree.json")->tree["name"]; }
};

TEST_F(AssetCacheTest, SharedWhileHeldAndReadAgainAfterTheLastHolderLetsGo) {
  Write(1);
  auto data = Assets::Load<CountAsset>("count.json");
  auto tree = Assets::Load<Prefab>("tree.json");
  EXPECT_EQ(Assets::LiveCount(), 2u);
  EXPECT_EQ(Assets::PathOf(data.get()), "count.json");
  Write(2);
  // Held: the same objects, the file is not read again.
  EXPECT_EQ(Assets::Load<CountAsset>("count.json"), data);
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(TreeName(), "T1");
  data.reset();
  tree.reset();
  EXPECT_EQ(Assets::LiveCount(), 0u);
  // Let go: the next load reads the rewritten files.
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(TreeName(), "T2");
}

TEST_F(AssetCacheTest, AnAssetHeldOverAClearedCacheLeavesItsSuccessorCached) {
  Write(1);
  auto old = Assets::Load<CountAsset>("count.json");
  Assets::ClearCache();
  Write(2);
  auto fresh = Assets::Load<CountAsset>("count.json");
  EXPECT_EQ(old->count, 1);
  EXPECT_EQ(fresh->count, 2);
  old.reset();  // must not drop the entry of the asset loaded after the clear
  EXPECT_EQ(Assets::Load<CountAsset>("count.json"), fresh);
  EXPECT_EQ(Assets::PathOf(fresh.get()), "count.json");
  EXPECT_EQ(Assets::LiveCount(), 1u);
}

}  // namespace
}  // namespace qv
