// Sprite, material, mesh and skeleton files read through their field lists: a fault names the
// file, the kind of file and the field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/content.h"
#include "platform/core/tween.h"
#include "platform/render/image.h"
#include "platform/render/render_scene.h"
#include "platform/render/skeletal.h"

namespace qv {
namespace {
namespace fs = std::filesystem;

// Each test gets its own content root holding one small image, and the root that was set before is
// put back afterwards, because the root is shared by the whole process.
class ContentFiles : public ::testing::Test {
 public:  // the fault table takes the loaders by member pointer
  void SetUp() override {
    previousRoot_ = Assets::Root();
    // The process id keeps test processes running side by side out of each other's directory.
    root_ = fs::temp_directory_path() / ("qv_content_files_" + std::to_string(::getpid()));
    fs::create_directories(root_);
    Texture t(4, 4, TextureFormat::RGBA32);
    ASSERT_TRUE(WritePng((root_ / "a.png").string(), t));
    Assets::SetRoot(root_.string());
  }
  void TearDown() override {
    Assets::SetRoot(previousRoot_);
    fs::remove_all(root_);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before a load
  // can read it.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(root_ / rel) << text; }

  // The error loading `rel` as T, or "" when it loaded.
  template <class T>
  std::string ErrorOf(const std::string& rel) {
    // Only content errors become text. Any other exception leaves this function and fails the
    // test, so a fault has to be reported in the proper form.
    try {
      Assets::Load<T>(rel);
    } catch (const ContentError& e) {
      return e.what();
    }
    return "";
  }

  fs::path root_;
  std::string previousRoot_;
};

TEST_F(ContentFiles, ShippedShapesLoadWithTheirValues) {
  Write("s.json", R"({"texture": "a.png", "pixelsPerUnit": 2, "pivot": [0, 1], "rect": [0, 0, 4, 2], "grid": [2, 3]})");
  SpritePtr s = Assets::Load<Sprite>("s.json");
  EXPECT_FLOAT_EQ(s->pixelsPerUnit(), 2);
  // The rect is given as x, y, width and height, so the last number is the height.
  EXPECT_FLOAT_EQ(s->rect().height, 2);
  Write("m.json", R"({"shader": "Sprites/Default", "floats": {"_EraseEdge": 0.5}, "colors": {"_Color": [1, 0, 0, 1]}})");
  auto m = Assets::Load<Material>("m.json");
  EXPECT_FLOAT_EQ(m->GetFloat(Shader::PropertyToID("_EraseEdge")), 0.5f);
  Write("mesh.json", R"({"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "uv": [[0, 0], [1, 0], [0, 1]], "triangles": [0, 1, 2]})");
  EXPECT_EQ(Assets::Load<Mesh>("mesh.json")->vertices.size(), 3u);
  Write("k.json", R"({"bones": [{"name": "root"}, {"name": "arm", "parent": "root", "rotation": 90}],
                      "animations": {"wave": {"bones": {"arm": {"rotate": [[0.5, 10], [0, 0]]}}}}})");
  auto k = Assets::Load<SkeletonData>("k.json");
  ASSERT_NE(k->FindAnimation("wave"), nullptr);
  // The rotate keys are listed with the later time first, so the duration has to come from the
  // greatest time, not from the last entry.
  EXPECT_FLOAT_EQ(k->FindAnimation("wave")->duration, 0.5f);
  // The file names the parent bone; loading turns the name into an index, here 0 for `root`.
  EXPECT_EQ(k->bones[1].parent, 0);
}

TEST_F(ContentFiles, FaultsNameTheFileTheKindAndTheField) {
  struct Case {
    const char* what;
    const char* json;
    // Points at one instance of ErrorOf, so a single table can cover several asset types.
    std::string (ContentFiles::*load)(const std::string&);
    // Only a part of the message: a path may come before it and details after it.
    const char* expected;
  };
  // The oversized grid number is 2^32 + 2, which would turn into a plausible 2 if it were cut to
  // 32 bits before the range check. Faults inside lists and maps must also give the index or key
  // on the way to the bad value.
  const Case cases[] = {
      {"unknown sprite key", R"({"texture": "a.png", "pivto": [0, 0]})", &ContentFiles::ErrorOf<Sprite>,
       "f.json: sprite: unknown field 'pivto'"},
      {"wrong type", R"({"texture": "a.png", "pixelsPerUnit": "many"})", &ContentFiles::ErrorOf<Sprite>,
       "f.json: sprite: field 'pixelsPerUnit': expected number"},
      {"grid beyond int", R"({"texture": "a.png", "grid": [4294967298, 1]})", &ContentFiles::ErrorOf<Sprite>,
       "f.json: sprite: field 'grid': [0]: expected integer in"},
      {"grid of no cells", R"({"texture": "a.png", "grid": [0, 1]})", &ContentFiles::ErrorOf<Sprite>,
       "f.json: sprite: field 'grid'"},
      {"rect of three", R"({"texture": "a.png", "rect": [0, 0, 4]})", &ContentFiles::ErrorOf<Sprite>,
       "f.json: sprite: field 'rect': expected array of 4"},
      {"missing texture", R"({"texture": "none.png"})", &ContentFiles::ErrorOf<Sprite>,
       "f.json: sprite: field 'texture': none.png: missing asset"},
      {"unknown material key", R"({"shader": "Sprites/Default", "float": {}})", &ContentFiles::ErrorOf<Material>,
       "f.json: material: unknown field 'float'"},
      {"colour of words", R"({"shader": "Sprites/Default", "colors": {"_Color": [1, "red", 0, 1]}})",
       &ContentFiles::ErrorOf<Material>, "f.json: material: field 'colors': '_Color': [1]: expected number"},
      {"negative triangle", R"({"vertices": [[0, 0, 0]], "triangles": [-1]})", &ContentFiles::ErrorOf<Mesh>,
       "f.json: mesh: field 'triangles': [0]: expected integer in 0..4294967295"},
      {"unknown bone key", R"({"bones": [{"name": "root", "rotaton": 5}]})", &ContentFiles::ErrorOf<SkeletonData>,
       "f.json: skeleton: field 'bones': [0]: unknown field 'rotaton'"},
      {"short key frame", R"({"bones": [{"name": "r"}], "animations": {"a": {"bones": {"r": {"translate": [[0, 1]]}}}}})",
       &ContentFiles::ErrorOf<SkeletonData>, "field 'animations': 'a': field 'bones': 'r': field 'translate': [0]"},
  };
  for (const Case& c : cases) {
    // The cases share one file name, so a result cached from an earlier case must not answer for
    // this one.
    Assets::ClearCache();
    Write("f.json", c.json);
    const std::string error = (this->*c.load)("f.json");
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
  }
}

TEST_F(ContentFiles, DeepNestingIsAMalformedFileNotACrash) {
  // A parser that recurses for each bracket could run out of stack on 100000 levels, so the depth
  // has to be limited and reported as an ordinary content error.
  Write("deep.json", std::string(100000, '[') + std::string(100000, ']'));
  EXPECT_NE(ErrorOf<Prefab>("deep.json").find("deep.json: malformed JSON: nested deeper than"), std::string::npos);
}

// The smallest type with a field list, used to read and write a single enumeration.
struct Eased {
  Ease ease = Ease::Linear;
  void Reflect(FieldVisitor& v) { v("ease", ease); }
};

TEST(ContentEnums, ReadByNameOrNumberAndStillWriteNumbers) {
  struct Case {
    const char* json;
    bool ok;
    Ease expected;
  };
  // Names must match in case, so "Outback" is refused. The number 300 has to be checked before it
  // is narrowed, or it could pass as some other valid ease.
  const Case cases[] = {
      {R"({"ease": "OutBack"})", true, Ease::OutBack},
      {R"({"ease": 3})", true, Ease::InOutSine},
      {R"({"ease": "Outback"})", false, Ease::Linear},
      {R"({"ease": 300})", false, Ease::Linear},  // beyond the enumeration's storage
  };
  for (const Case& c : cases) {
    Eased e;
    LoadContext ctx;
    if (c.ok) {
      ReadFields(e, Json::parse(c.json), ctx);
      EXPECT_EQ(e.ease, c.expected) << c.json;
    } else {
      EXPECT_THROW(ReadFields(e, Json::parse(c.json), ctx), FieldError) << c.json;
    }
  }
  Eased e{Ease::OutBack};
  SaveContext save;
  // Names are accepted on reading only; a saved value goes out as its number.
  EXPECT_EQ(WriteFields(e, save)["ease"], static_cast<int>(Ease::OutBack));
}

}  // namespace
}  // namespace qv
