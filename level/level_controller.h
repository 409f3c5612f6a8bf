#pragma once
// A level template's root and its stages; the table from level number to subscene and template.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "erasing/renderer_mask.h"
#include "platform/core/content.h"
#include "platform/core/engine.h"

namespace qv {

struct Stage {
  std::vector<Ref<RendererMask>> rendererMasks;  // erasable in this stage
  std::vector<Ref<RendererMask>> hintMasks;      // must go to solve it; pulse as the hint
  Ref<GameObject> objectDisabled;
  Ref<GameObject> objectEnabled;

  void Reflect(FieldVisitor& v) {
    v("rendererMasks", rendererMasks);
    v("hintMasks", hintMasks);
    v("objectDisabled", objectDisabled);
    v("objectEnabled", objectEnabled);
  }
  void OnCompleted();
};

class LevelController : public Component {
  QV_COMPONENT(LevelController)
 public:
  std::string description = "No description ?";
  int designId = 0;
  std::vector<Stage> stages = std::vector<Stage>(1);
  // Optional: the revealed subject, which pops with a small bounce when the level is won.
  Ref<GameObject> popObject;

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("description", description);
    v("designId", designId);
    v("stages", stages);
    v("popObject", popObject);
  }

  // Beyond the last stage gives the first.
  Stage& GetStage(int idx);
  int StageCount() const { return static_cast<int>(stages.size()); }
};

class LevelIndexData : public DataAsset {
  QV_DATA_ASSET(LevelIndexData)
 public:
  std::vector<int> subsceneIndices;
  std::vector<int> subIndices;
  std::vector<int> levelIconIndices_Config_1;

  void Reflect(FieldVisitor& v) override {
    v("subsceneIndices", subsceneIndices);
    v("subIndices", subIndices);
    v("levelIconIndices_Config_1", levelIconIndices_Config_1);
  }

  // Level numbers start at 1. False (and both -1) outside the table.
  bool GetLevelIndex(int level, int& subsceneIndex, int& subIndex) const;
  int MaxLevel() const { return static_cast<int>(subIndices.size()); }
  // Authoring check of the icon table: every entry that repeats an earlier value logs that
  // value and its place among the distinct values ("3-0"). Returns how many lines it logged.
  int Find() const;
};

// A subscene's templates by path. One that cannot be loaded is an empty entry with its reason,
// so one broken level does not take the other levels of its subscene down with it.
struct TemplateList : std::vector<std::shared_ptr<Prefab>> {
  std::map<size_t, std::string> problems;  // entry -> why it is empty
};

template <>
struct FieldCodec<TemplateList> {
  static void Read(TemplateList& f, const Json& j, LoadContext& c);
  static Json Write(const TemplateList& f, SaveContext& c);
};

// The templates of one level subscene.
class SubLevelPool : public DataAsset {
  QV_DATA_ASSET(SubLevelPool)
 public:
  TemplateList levelPrefabs_1;
  void Reflect(FieldVisitor& v) override { v("levelPrefabs_1", levelPrefabs_1); }
  void OnLoaded() override;
};

// In each level subscene: hands the pool's templates to whoever loads levels.
class SubLevelPoolController : public Component {
  QV_COMPONENT(SubLevelPoolController)
 public:
  std::shared_ptr<SubLevelPool> subLevelPool;
  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("subLevelPool", subLevelPool);
  }
  void Awake() override;

  // Set by the game controller when it starts (it lives on the same floor but is created
  // separately); skipped with a log line while unset.
  static inline std::function<void(const TemplateList&)> onPoolReady;
};

// ---- authoring-only -------------------------------------------------------------------------

class LevelCollection : public DataAsset {
  QV_DATA_ASSET(LevelCollection)
 public:
  std::vector<std::shared_ptr<Prefab>> levelPrefabs;
  std::vector<std::shared_ptr<Prefab>> levelList;
  void Reflect(FieldVisitor& v) override {
    v("levelPrefabs", levelPrefabs);
    v("levelList", levelList);
  }
};

class LevelPoolFragment : public DataAsset {
  QV_DATA_ASSET(LevelPoolFragment)
 public:
  int levelCountPerSubPool = 10;
  std::shared_ptr<LevelCollection> levelCollection_1;
  std::shared_ptr<LevelCollection> levelCollection_2;
  std::shared_ptr<LevelIndexData> levelIndexData;
  std::vector<std::shared_ptr<SubLevelPool>> subLevelPools;
  void Reflect(FieldVisitor& v) override {
    v("levelCountPerSubPool", levelCountPerSubPool);
    v("levelCollection_1", levelCollection_1);
    v("levelCollection_2", levelCollection_2);
    v("levelIndexData", levelIndexData);
    v("subLevelPools", subLevelPools);
  }
};

class LevelHandler : public Component {
  QV_COMPONENT(LevelHandler)
 public:
  std::vector<std::shared_ptr<Prefab>> levels;
  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("levels", levels);
  }
};

// Marks hint objects in templates.
class LevelHint : public Component {
  QV_COMPONENT(LevelHint)
};

class Animator;

// A win switch for authored animations.
class LevelControl : public Component {
  QV_COMPONENT(LevelControl)
 public:
  Ref<GameObject> _contentObj;
  Ref<GameObject> _winObj;
  Ref<GameObject> _objectToDeactive;
  Ref<Animator> _anim;
  void Reflect(FieldVisitor& v) override;
  void CallWin();
};

// ---- level rating design --------------------------------------------------------------------

struct DataObject {
  int lv_rate = 0;
  void Reflect(FieldVisitor& v) { v("lv_rate", lv_rate); }
};

struct ListLevelsDesign {
  std::vector<DataObject> listLevelRate;
  void Reflect(FieldVisitor& v) { v("listLevelRate", listLevelRate); }
};

class LevelsDesign : public Component {
  QV_COMPONENT(LevelsDesign)
 public:
  ListLevelsDesign _listLevelRate;
  void Start() override { _listLevelRate = ListLevelsDesign{}; }
  // Malformed text leaves the list as it was, with a warning.
  void LoadLevels(const std::string& data);
};

}  // namespace qv
