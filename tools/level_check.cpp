/*
 * Checks levels by playing them, and collects broken rules as findings instead of stopping at the
 * first. CheckLevels sets up an engine and hands over to the Checker, which tests the daily track,
 * loads the index table, starts the play rig and takes the levels in order. The table leads to a
 * cached subscene pool and on to a template, whose layers are checked before its stages are
 * played. Each stage is started, measured, stroked and completed, because the next one builds on
 * the state it leaves behind.
 */
#include "tools/level_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <spdlog/fmt/fmt.h>
#include <map>
#include <optional>
#include <set>

#include "erasing/renderer_mask.h"
#include "level/level_controller.h"
#include "platform/core/log.h"
#include "platform/render/image.h"
#include "platform/render/skeletal.h"
#include "progress/daily_reward_data.h"
#include "progress/eraser_catalogue.h"
#include "tools/level_solution.h"
#include "tools/picture_sheet.h"
#include "tools/play_rig.h"

namespace qv {

std::string LevelCheckFinding::Line() const {
  // Level 0 marks a finding that belongs to no level, and stage 0 one that concerns the level as a
  // whole. Level 7 with stage 0 reads "level 7", with stage 2 "level 7 stage 2".
  std::string where = level == 0 ? (rule == level_rules::kDailyTrack ? "daily track" : "index table") : stage == 0 ? fmt::format("level {}", level)
                                                                : fmt::format("level {} stage {}", level, stage);
  return fmt::format("{}: {}: {}", where, rule, message);
}

namespace {
using namespace level_rules;

// About 0.78: a hint pixel with at least this alpha counts as opaque, so slightly translucent art
// still passes.
constexpr float kOpaqueAlpha = 200.0f / 255.0f;
constexpr int kThumbFactor = 8;

const int kMaskTexId = Shader::PropertyToID("_MaskTex");

// Goes by shader name alone and draws nothing. That makes it usable for layers without a mask and
// for layers that leave no pixels on screen; a missing material or shader counts as not erasable.
bool IsErasableShader(const Material* m) {
  if (!m || !m->shader()) return false;
  const std::string& n = m->shader()->name();
  return n == shader_names::kSpriteErasable || n == shader_names::kSkeletonErasable ||
         n == shader_names::kSpriteSkinErasable;
}

// The renderer a mask variant hands "_MaskTex" to, or why there is none.
Renderer* MaskRenderer(RendererMask& m, std::string& problem) {
  // A returned renderer doesn't mean success. A sprite mask whose renderer shows no sprite, for
  // instance, sets `problem` and still returns that renderer, so callers that need a complete
  // layer must test `problem` rather than the pointer.
  const std::string& name = m.gameObject()->name;
  if (dynamic_cast<SpriteRendererMask*>(&m)) {
    auto* sr = m.GetComponent<SpriteRenderer>();
    if (!sr || !sr->sprite) problem = fmt::format("layer '{}': SpriteRendererMask without a sprite renderer showing a sprite", name);
    return sr;
  }
  if (dynamic_cast<SkeletonAnimationMask*>(&m)) {
    auto* mr = m.GetComponent<MeshRenderer>();
    if (!mr || !m.GetComponent<MeshFilter>() || !m.GetComponent<SkeletonAnimation>())
      problem = fmt::format("layer '{}': SkeletonAnimationMask without a skeleton animation and its mesh renderer", name);
    return mr;
  }
  if (auto* skin = dynamic_cast<SpriteSkinMask*>(&m)) {
    // An explicitly assigned renderer or skin wins over one found on the mask's own object.
    SpriteRenderer* sr = skin->spriteRenderer ? skin->spriteRenderer.get() : m.GetComponent<SpriteRenderer>();
    SpriteSkin* sk = skin->spriteSkin ? skin->spriteSkin.get() : m.GetComponent<SpriteSkin>();
    if (!sr || !sr->sprite || !sk) problem = fmt::format("layer '{}': SpriteSkinMask without its sprite renderer and sprite skin", name);
    return sr;
  }
  problem = fmt::format("layer '{}' is a {}, not a SpriteRendererMask, SkeletonAnimationMask or SpriteSkinMask", name,
                        m.TypeName());
  return nullptr;
}

// A mask with the same value everywhere gives the same result at any texture coordinate, so 4 x 4
// pixels are enough to stand for an untouched (0) or a fully erased (1) layer.
TexturePtr Solid(float v) {
  auto t = std::make_shared<Texture>(4, 4, TextureFormat::R8);
  t->Fill(Color(v));
  return t;
}

// Expects four bytes per pixel with alpha last, as in RGBA32. Rows are found through the stride,
// since they may be padded.
double AlphaSum(const Texture& t) {
  double s = 0;
  for (int y = 0; y < t.height(); ++y) {
    const uint8_t* p = t.data() + static_cast<size_t>(y) * t.stride();
    for (int x = 0; x < t.width(); ++x) s += p[x * 4 + 3];
  }
  return s;
}

// Draws one renderer alone into `target` with the camera, the mask texture laid over its block
// when given. The renderer's own block is put back afterwards.
void DrawAlone(Renderer& r, const Camera& cam, RenderTexture& target, const TexturePtr& mask) {
  MaterialPropertyBlock saved;
  r.GetPropertyBlock(saved);
  if (mask) {
    // Starts from a copy of the current block, so the layer's other properties stay in force and
    // just the mask is swapped.
    MaterialPropertyBlock b = saved;
    b.SetTexture(kMaskTexId, mask);
    r.SetPropertyBlock(b);
  }
  // Clearing to transparent first means that any alpha in the target afterwards comes from this
  // one renderer.
  target.Fill(colors::Clear);
  Graphics::SetViewProjection(cam.viewProjectionMatrix());
  r.Render(target);
  r.SetPropertyBlock(saved);
}

// Whether the renderer's material hides the layer where "_MaskTex" is high: drawn with an empty
// and with a full mask. nullopt when nothing of the layer is on screen to tell.
std::optional<bool> ReadsMaskTex(Renderer& r, const Camera& cam) {
  // A quarter of the screen's width and height is enough for a yes or no answer, and costs a
  // sixteenth of the pixels for each of the two draws.
  auto target = RenderTexture::Create(cam.pixelWidth / 4, cam.pixelHeight / 4, 0, TextureFormat::RGBA32);
  DrawAlone(r, cam, *target, Solid(0));
  const double intact = AlphaSum(*target);
  DrawAlone(r, cam, *target, Solid(1));
  const double erased = AlphaSum(*target);
  if (intact <= 0) return std::nullopt;
  // Comparing with half of the intact sum tolerates remains such as soft edges: with 1000 intact,
  // 400 left over counts as reading the mask and 600 does not.
  return erased < intact * 0.5;
}

// ---- pictures -----------------------------------------------------------------------------

struct Thumb {
  // One cell of the contact sheet. `passed` describes the whole level, so it is filled in properly
  // once the level's last stage has been played.
  int level, stage;
  bool passed;
  TexturePtr before, after;
};

// ---- the check ----------------------------------------------------------------------------

class Checker {
 public:
  // Keeps references to both arguments, so the settings and the report must outlive the checker.
  Checker(const LevelCheckSettings& s, LevelCheckReport& r) : s_(s), report_(r) {}

  void Run() {
    // Runs first because it needs neither the index table nor the rig; its findings are recorded
    // even if one of those can't be loaded and the run ends early.
    CheckDailyTrack();
    std::shared_ptr<LevelIndexData> table;
    try {
      table = Assets::Load<LevelIndexData>(s_.indexPath);
    } catch (const ContentError& e) {
      Add(0, 0, kIndexLoad, e.what());
      return;
    }
    const size_t a = table->subsceneIndices.size(), b = table->subIndices.size();
    if (a != b)
      Add(0, 0, kTableLengths, fmt::format("subsceneIndices has {} entries, subIndices {}; they must match", a, b));
    // Neither length finding ends the run. The loop below goes up to the longer list, and
    // CheckLevel reports the levels that the shorter one lacks: with 30 and 28 entries those are
    // levels 29 and 30.
    if (std::max(a, b) <= 20)
      Add(0, 0, kTableLengths, fmt::format("{} levels; the level sequence needs more than 20", std::max(a, b)));

    try {
      rig_ = std::make_unique<PlayRig>(s_.rigScene);
    } catch (const ContentError& e) {
      Add(0, 0, kTemplateLoad, fmt::format("the play rig cannot be loaded: {}", e.what()));
      return;
    }
    const int count = static_cast<int>(std::max(a, b));
    for (int level = 1; level <= count; ++level) {
      // An empty list of levels selects the whole table.
      if (!s_.levels.empty() && std::find(s_.levels.begin(), s_.levels.end(), level) == s_.levels.end()) continue;
      const size_t before = report_.findings.size();
      CheckLevel(*table, level);
      // Findings are only ever appended, so those from index `before` onwards came from this
      // level. The result therefore covers its static checks as well as its stages.
      const bool clean = std::none_of(report_.findings.begin() + static_cast<long>(before), report_.findings.end(),
                                      [&](const LevelCheckFinding& f) { return f.level == level; });
      (clean ? report_.passed : report_.failed) += 1;
      // Thumbnails are stored as passed while the stages run; a finding in a late stage must also
      // mark the earlier ones, so the flag is set here.
      for (Thumb& t : thumbs_)
        if (t.level == level) t.passed = clean;
    }
    if (!s_.shotsDir.empty()) WriteSheet();
  }

 private:
  // Every gift of the track can be given: a skin it names is in the catalogue.
  void CheckDailyTrack() {
    if (s_.dailyTrackPath.empty()) return;
    try {
      auto track = Assets::Load<DailyRewardData>(s_.dailyTrackPath);
      auto catalogue = Assets::Load<EraserPropertyPool>(s_.cataloguePath);
      // The table's level and stage numbers don't apply here, so each problem is filed under 0, 0,
      // and the rule makes Line() name the daily track.
      for (std::string& line : track->Problems(*catalogue)) Add(0, 0, kDailyTrack, std::move(line));
    } catch (const ContentError& e) {
      Add(0, 0, kDailyTrack, e.what());
    }
  }

  void Add(int level, int stage, const char* rule, std::string message) {
    report_.findings.push_back({level, stage, rule, std::move(message)});
  }

  // The templates of subscene n, loaded once as the game loads it. A broken subscene fails every
  // level that lives in it, each with the same line.
  struct PoolEntry {
    // Either `rule` is null and `list` can be used, or `rule` and `message` hold the finding that
    // each level of this subscene receives.
    TemplateList list;
    const char* rule = nullptr;  // set when unusable
    std::string message;
  };
  // The returned reference stays valid while other subscenes are added, because std::map does not
  // move its entries.
  const PoolEntry& Pool(int n) {
    if (auto it = pools_.find(n); it != pools_.end()) return it->second;
    // The entry is created before loading, so a failure is remembered as well and a broken
    // subscene is not loaded again for its next level.
    PoolEntry& e = pools_[n];
    const std::string name = "LevelSubscene_" + std::to_string(n);
    Scene* scene = nullptr;
    try {
      scene = Engine::Get().LoadScene(name, true);
    } catch (const ContentError& err) {
      e.rule = kSubscene;
      e.message = fmt::format("subscene '{}' cannot be loaded: {}", name, err.what());
      return e;
    }
    std::vector<SubLevelPoolController*> active;
    // The search takes in inactive children and then filters, so a controller that is switched off
    // neither counts as the one required nor clashes with it.
    for (GameObject* root : scene->GetRootGameObjects())
      for (auto* c : root->GetComponentsInChildren<SubLevelPoolController>(true))
        if (c->isActiveAndEnabled()) active.push_back(c);
    if (active.size() != 1) {
      e.rule = kPoolController;
      e.message = fmt::format("subscene '{}' has {} active SubLevelPoolControllers; it needs exactly one", name, active.size());
    } else if (!active[0]->subLevelPool) {
      e.rule = kPoolSize;
      e.message = fmt::format("the SubLevelPoolController of '{}' has no pool", name);
    } else {
      e.list = active[0]->subLevelPool->levelPrefabs_1;
    }
    return e;
  }

  void CheckLevel(const LevelIndexData& table, int level) {
    int sub = -1, idx = -1;
    // Levels count from 1 and the lists from 0, so level n needs at least n entries in both;
    // GetLevelIndex is asked after this has been established.
    if (static_cast<size_t>(level) > table.subsceneIndices.size() || static_cast<size_t>(level) > table.subIndices.size()) {
      Add(level, 0, kSubscene, "the index table has no subscene or template index for it");
      return;
    }
    table.GetLevelIndex(level, sub, idx);
    const PoolEntry& entry = Pool(sub);
    if (entry.rule) {
      Add(level, 0, entry.rule, entry.message);
      return;
    }
    const auto* pool = &entry.list;
    if (idx < 0 || static_cast<size_t>(idx) >= pool->size()) {
      Add(level, 0, kPoolSize,
          fmt::format("LevelSubscene_{} lists {} templates; the table wants index {}", sub, pool->size(), idx));
      return;
    }
    const std::shared_ptr<Prefab>& prefab = (*pool)[static_cast<size_t>(idx)];
    if (!prefab) {
      // The list keeps the reason why an entry could not be loaded under that entry's index. An
      // entry without a recorded reason is reported as simply empty.
      const auto why = pool->problems.find(static_cast<size_t>(idx));
      Add(level, 0, kTemplateLoad, why != pool->problems.end() ? why->second
                                                               : fmt::format("entry {} of LevelSubscene_{}'s pool is empty", idx, sub));
      return;
    }
    GameObject* instance = nullptr;
    try {
      instance = rig_->StartLevel(*prefab);
    } catch (const ContentError& e) {
      Add(level, 0, kTemplateLoad, e.what());
      // The start failed before an instance was handed back, but the rig is still told that the
      // level is over, so the next one begins from an ended level.
      rig_->EndLevel(nullptr);
      return;
    }
    PlayLevel(level, *prefab, instance);
    rig_->EndLevel(instance);
    rig_->Step();
  }

  void PlayLevel(int level, const Prefab& prefab, GameObject* instance) {
    auto* lc = instance ? instance->GetComponent<LevelController>() : nullptr;
    if (!lc) {
      Add(level, 0, kLevelController, fmt::format("{}: the template root has no LevelController", prefab.path));
      return;
    }
    if (lc->stages.empty()) {
      Add(level, 0, kLevelController, fmt::format("{}: the LevelController has no stages", prefab.path));
      return;
    }
    // From here on the level is sound enough to play. The static rules for all its stages run
    // before the first stroke, because playing changes which objects are active and what the
    // layers look like.
    const Camera& cam = rig_->camera();
    const int stages = lc->StageCount();
    // The set holds addresses of masks in one level's instance, which mean nothing for the next
    // level.
    checkedMasks_.clear();

    // Erasable-looking layers that carry no mask.
    for (Renderer* r : instance->GetComponentsInChildren<Renderer>(true))
      if (IsErasableShader(r->material.get()) && !r->GetComponent<RendererMask>())
        Add(level, 0, kMaskVariant, fmt::format("layer '{}' has an erasable material but no renderer mask", r->gameObject()->name));

    // Static rules per stage.
    std::vector<bool> maskOk(static_cast<size_t>(stages), true);
    for (int k = 0; k < stages; ++k) {
      Stage& st = lc->stages[static_cast<size_t>(k)];
      std::set<RendererMask*> layers;
      for (size_t i = 0; i < st.rendererMasks.size(); ++i) {
        RendererMask* m = st.rendererMasks[i].get();
        if (!m) {
          Add(level, k + 1, kMaskVariant, fmt::format("rendererMasks entry {} names no layer", i));
          maskOk[static_cast<size_t>(k)] = false;
          continue;
        }
        layers.insert(m);
        CheckMask(level, k + 1, *m, cam);
      }
      // Keyed by game object, while `layers` is keyed by mask: two different masks on one object
      // still count as the same hint listed twice.
      std::set<GameObject*> seen;
      for (size_t i = 0; i < st.hintMasks.size(); ++i) {
        RendererMask* h = st.hintMasks[i].get();
        if (!h) {
          Add(level, k + 1, kHintNotErasable, fmt::format("hintMasks entry {} names no layer", i));
          continue;
        }
        if (!layers.count(h))
          Add(level, k + 1, kHintNotErasable, fmt::format("hint layer '{}' is not among the stage's rendererMasks", h->gameObject()->name));
        if (!seen.insert(h->gameObject()).second)
          Add(level, k + 1, kHintTwice, fmt::format("hint layer '{}' is listed twice", h->gameObject()->name));
      }
      if (k >= 1) {
        // The previous stage's objectEnabled holds this stage's check points, which should stay
        // asleep until that stage is won. For k = 1, the second stage, it is stage 1's object that
        // is searched. This has to be asked before any stage is completed.
        GameObject* prev = lc->stages[static_cast<size_t>(k - 1)].objectEnabled.get();
        if (prev)
          for (auto* pc : prev->GetComponentsInChildren<PointCollection>(true))
            if (pc->gameObject()->activeInHierarchy())
              Add(level, k + 1, kLatePoints,
                  fmt::format("check points '{}' under stage {}'s objectEnabled are active from the start", pc->gameObject()->name, k));
      }
    }

    // May be null. The stages are still played then, and each one reports that it has no solution.
    const auto* solution = instance->GetComponent<LevelSolution>();
    for (int k = 0; k < stages; ++k) PlayStage(level, k, *lc, solution);
  }

  void CheckMask(int level, int stage, RendererMask& m, const Camera& cam) {
    // Stages may share a layer. It is tested and reported once, under the first stage that lists
    // it.
    if (!checkedMasks_.insert(&m).second) return;
    std::string problem;
    Renderer* r = MaskRenderer(m, problem);
    if (!problem.empty()) {
      Add(level, stage, kMaskVariant, problem);
      return;
    }
    if (!r->material) {
      Add(level, stage, kMaskMaterial, fmt::format("layer '{}' has no material; the default one ignores _MaskTex", m.gameObject()->name));
      return;
    }
    const std::optional<bool> reads = ReadsMaskTex(*r, cam);
    // The drawn test decides when it can. A layer that leaves no pixels on screen gives no answer,
    // and then the shader's name has to do.
    const bool ok = reads ? *reads : IsErasableShader(r->material.get());
    if (!ok)
      Add(level, stage, kMaskMaterial,
          fmt::format("layer '{}': material with shader '{}' does not read _MaskTex", m.gameObject()->name,
                      r->material->shader() ? r->material->shader()->name() : "none"));
  }

  void PlayStage(int level, int k, LevelController& lc, const LevelSolution* solution) {
    PointDetectManager& det = rig_->detector();
    const int stage = k + 1;
    rig_->StartStage(lc, k);
    // The check points of moving groups and the hint pictures are read below, so the pose has to
    // be up to date first.
    rig_->Step();  // skins deform, animations pose

    // Valid points in world space, as CheckHint projects them through the camera. Static groups
    // are used as they stand; the points of other groups are local to their object and go through
    // its current matrix.
    std::vector<Vec2> valid;
    for (const PointGroup& g : det.pointGroups) {
      if (!g.valid || !g.points) continue;
      GameObject* go = g.transform.get();
      for (Vec2 p : *g.points) {
        if (!g.isStatic && go) p = Vec2(go->transform().LocalToWorld() * Vec4(p, 0, 1));
        valid.push_back(p);
      }
    }
    // Asked before any stroke, so nothing should be uncovered yet. Zero remaining points would
    // mean that the player wins by just letting go.
    int remaining = 0, removed = 0;
    det.GetResults(remaining, removed);
    // Tested first because a later stage without groups would also have zero points remaining; the
    // missing points are the cause and the more useful message. The first stage has no
    // predecessor, so it goes to the second test.
    if (k >= 1 && det.pointGroups.empty())
      Add(level, stage, kLatePoints,
          fmt::format("the stage brings no check points of its own; they must sit under stage {}'s objectEnabled, "
                      "inactive until this stage", k));
    else if (remaining == 0)
      Add(level, stage, kSolvedWithoutStroke, "a release without any stroke solves it: no valid check point is covered");

    // Must come before the solution is played, while the layers still have the look the player
    // sees at the start of the stage.
    CheckHint(level, stage, lc.GetStage(k), valid);

    Thumb thumb{level, stage, true, nullptr, nullptr};
    if (!s_.shotsDir.empty()) thumb.before = Shot(level, stage, "before");

    const SolutionStroke* stroke = solution ? solution->Stage(k) : nullptr;
    // Runs even without a recorded stroke, since the stroke may be null, and the result says
    // whether the stage was swept or judged by a route. Each stage adds to one of the two counts.
    FairnessResult fair = CheckStageFairness(*rig_, lc, k, stroke, s_.fairness);
    (fair.swept ? report_.sweptStages : report_.routeStages) += 1;
    for (FairnessFinding& f : fair.findings) Add(level, stage, f.rule, std::move(f.message));
    bool solved = false;
    if (!stroke || stroke->points.empty()) {
      Add(level, stage, kNoSolution,
          solution ? "the template's LevelSolution has no stroke for this stage" : "the template root has no LevelSolution");
    } else {
      const ReplayResult r = rig_->Play(*stroke, s_.replay);
      solved = r.completed;
      if (!solved)
        Add(level, stage, kSolutionFails,
            fmt::format("the replayed solution does not solve it ({} valid points left covered, {} invalid points uncovered)",
                        r.remainingValid, r.removedInvalid));
    }
    // Go on as the game would after a win, so later stages are checked too.
    if (!solved) det.Clear();
    // Reached whether or not the stroke solved the stage. An unsolved one had its detector cleared
    // just before, so its leftover points don't carry over into the next stage.
    rig_->CompleteStage(lc, k);
    rig_->Step();
    if (!s_.shotsDir.empty()) {
      // Taken after CompleteStage and a frame, so the picture shows the scene as the win leaves it
      // rather than the bare end of the stroke.
      thumb.after = Shot(level, stage, "after");
      thumbs_.push_back(std::move(thumb));
    }
  }

  void CheckHint(int level, int stage, Stage& st, const std::vector<Vec2>& valid) {
    if (st.hintMasks.empty()) {
      Add(level, stage, kMisleadingHint, "the stage has no hint layers");
      return;
    }
    // With no valid points there is nothing a hint could miss.
    if (valid.empty()) return;
    const Camera& cam = rig_->camera();
    std::vector<TexturePtr> pictures;
    for (auto& ref : st.hintMasks) {
      RendererMask* m = ref.get();
      // Inactive hint layers can't be seen, so they give no picture; a point covered by nothing
      // else then counts as off the hint.
      if (!m || !m->gameObject()->activeInHierarchy()) continue;
      std::string problem;
      Renderer* r = MaskRenderer(*m, problem);
      if (!r) continue;
      // Full camera size, so a screen position can be used directly as a pixel position in the
      // picture.
      auto t = RenderTexture::Create(cam.pixelWidth, cam.pixelHeight, 0, TextureFormat::RGBA32);
      DrawAlone(*r, cam, *t, nullptr);
      pictures.push_back(t);
    }
    int off = 0;
    Vec2 first{0};
    for (Vec2 p : valid) {
      const Vec3 s = cam.WorldToScreenPoint(Vec3(p, 0));
      // Rounds down instead of towards zero: -0.4 becomes pixel -1, whereas a plain cast would
      // move it onto the edge pixel 0.
      const int x = static_cast<int>(std::floor(s.x)), y = static_cast<int>(std::floor(s.y));
      // The pixel and its neighbours: a point is not misplaced by a one-pixel seam of the rasteriser.
      const bool on = std::any_of(pictures.begin(), pictures.end(), [&](const TexturePtr& t) {
        // The strongest alpha among the nine pixels decides, and one hint layer that reaches the
        // threshold is enough. A point on a transparent pixel beside an opaque one therefore
        // passes.
        float a = 0;
        for (int j = -1; j <= 1; ++j)
          for (int i = -1; i <= 1; ++i) a = std::max(a, t->GetPixel(x + i, y + j).a);
        return a >= kOpaqueAlpha;
      });
      // `off` is raised just for points that miss, and `first` is set while it is still 0. If the
      // third and fifth points miss, `off` ends at 2 and `first` holds the third.
      if (!on && off++ == 0) first = p;
    }
    if (off > 0)
      Add(level, stage, kMisleadingHint,
          fmt::format("{} of {} valid check points are not on an opaque pixel of a hint layer, the first at ({:.2f}, {:.2f})",
                      off, valid.size(), first.x, first.y));
  }

  // Writes the full frame and returns a copy shrunk by kThumbFactor for the sheet. A failed write
  // just keeps the path out of the report; the thumbnail is returned all the same.
  TexturePtr Shot(int level, int stage, const char* when) {
    const RenderTexturePtr& frame = rig_->Render();
    std::filesystem::create_directories(s_.shotsDir);
    const std::string path = fmt::format("{}/level_{:02d}_stage_{}_{}.png", s_.shotsDir, level, stage, when);
    if (WritePng(path, *frame)) report_.written.push_back(path);
    return Shrink(*frame, kThumbFactor);
  }

  void WriteSheet() {
    if (thumbs_.empty()) return;
    // `before` is set here, because thumbnails are stored under the same condition that takes the
    // shots. The first one sets the size for the grid.
    const int tw = thumbs_.front().before->width(), th = thumbs_.front().before->height();
    const int gap = 6, label = 30, cols = 6;
    // A cell holds the two pictures side by side. With thumbnails of 100 x 200 it is 2 * 100 + 6 +
    // 12 = 218 wide and 200 + 30 + 6 = 236 high.
    const int cellW = 2 * tw + gap + 2 * gap, cellH = th + label + gap;
    const int rows = static_cast<int>((thumbs_.size() + cols - 1) / cols);
    Texture sheet(cols * cellW + gap, rows * cellH + gap, TextureFormat::RGBA32);
    sheet.Fill(Color(0.13f, 0.13f, 0.16f, 1));
    for (size_t i = 0; i < thumbs_.size(); ++i) {
      const Thumb& t = thumbs_[i];
      const int x = gap + static_cast<int>(i % cols) * cellW, y = gap + static_cast<int>(i / cols) * cellH;
      // The label reads level.stage and turns red when the level has any finding, even if this
      // particular stage had none.
      DrawText(sheet, x, y + 4, fmt::format("{}.{}", t.level, t.stage), 3,
               t.passed ? Color(0.9f, 0.9f, 0.9f, 1) : Color(1, 0.3f, 0.3f, 1));
      if (t.before) Blit(sheet, *t.before, x, y + label);
      if (t.after) Blit(sheet, *t.after, x + tw + gap, y + label);
    }
    // Without a path of its own the sheet goes beside the shots.
    const std::string path = s_.sheetPath.empty() ? s_.shotsDir + "/contact_sheet.png" : s_.sheetPath;
    if (auto dir = std::filesystem::path(path).parent_path(); !dir.empty()) std::filesystem::create_directories(dir);
    if (WritePng(path, sheet)) report_.written.push_back(path);
  }

  const LevelCheckSettings& s_;
  LevelCheckReport& report_;
  std::unique_ptr<PlayRig> rig_;
  std::map<int, PoolEntry> pools_;
  std::set<RendererMask*> checkedMasks_;
  std::vector<Thumb> thumbs_;
};

}  // namespace

LevelCheckReport CheckLevels(const LevelCheckSettings& settings) {
  LevelCheckReport report;
  auto savedListener = SubLevelPoolController::onPoolReady;
  // Pools are read directly from their controllers here, so the listener is replaced by one that
  // does nothing while subscenes load.
  SubLevelPoolController::onPoolReady = [](const TemplateList&) {};
  {
    // The inner block fixes the order of the teardown. The checker is a temporary, so its rig goes
    // first; then the active target is cleared, the input system and the engine are destroyed, and
    // the caller's listener comes back last.
    Engine engine;
    InputSystem input(engine);
    Checker(settings, report).Run();
    RenderTexture::SetActive(nullptr);
  }
  SubLevelPoolController::onPoolReady = savedListener;
  return report;
}

}  // namespace qv
