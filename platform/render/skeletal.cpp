// Skeleton data, pose, animation state, the generated mesh, and the sprite skin.
#include "platform/render/skeletal.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/core/log.h"

namespace qv {

namespace {
const int kMainTex = Shader::PropertyToID("_MainTex");

// The product is translate * rotate * scale, so a point is scaled first, then rotated (degrees,
// about z), then moved. With x 10, rotation 90 and sx 2, the point (1, 0) becomes (2, 0), then (0,
// 2), then (10, 2).
Mat4 BoneLocal(float x, float y, float rotation, float sx, float sy) {
  Mat4 m = glm::translate(Mat4(1), Vec3(x, y, 0));
  m = glm::rotate(m, glm::radians(rotation), Vec3(0, 0, 1));
  return glm::scale(m, Vec3(sx, sy, 1));
}

// Linear interpolation over keys whose element 0 is the time. The list must be non-empty and
// sorted by time. Times before the first or after the last key hold that key's values.
template <size_t N>
std::array<float, N> Sample(const std::vector<std::array<float, N>>& keys, float t) {
  if (keys.front()[0] >= t) return keys.front();
  if (keys.back()[0] <= t) return keys.back();
  // Finds the first key at or after t, so the key before it is strictly earlier. Two keys with one
  // time inside the list make a step: values run towards the first of them and leave from the
  // last. Between a key at 1 with value 10 and one at 3 with value 30, t = 1.5 gives a = 0.25 and
  // the value 15.
  auto hi = std::lower_bound(keys.begin(), keys.end(), t, [](const auto& k, float v) { return k[0] < v; });
  auto lo = hi - 1;
  const float span = (*hi)[0] - (*lo)[0];
  const float a = span > 0 ? (t - (*lo)[0]) / span : 1.0f;
  std::array<float, N> out;
  for (size_t i = 0; i < N; ++i) out[i] = (*lo)[i] + ((*hi)[i] - (*lo)[i]) * a;
  return out;
}

// The skeleton file as written; FromJson resolves names to indices and sorts the keys.
struct BoneFile {
  std::string name;
  // Left unset for a root bone; FromJson then keeps parent index -1.
  std::optional<std::string> parent;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
  void Reflect(FieldVisitor& v) {
    v("name", name), v("parent", parent), v("x", x), v("y", y), v("rotation", rotation);
    v("scaleX", scaleX), v("scaleY", scaleY);
  }
};

struct SlotFile {
  std::string name, bone;
  // Optional so that a slot without them keeps the defaults of SlotData.
  std::optional<std::array<float, 4>> color, uv;
  float x = 0, y = 0, rotation = 0, width = 1, height = 1;
  void Reflect(FieldVisitor& v) {
    v("name", name), v("bone", bone), v("color", color), v("x", x), v("y", y), v("rotation", rotation);
    v("width", width), v("height", height), v("uv", uv);
  }
};

// Keys carry the time first and the values after it: time and angle for rotate, time, x and y for
// the other two. Sample and the sorting in FromJson both rely on element 0 being the time.
struct TimelineFile {
  std::vector<std::array<float, 2>> rotate;
  std::vector<std::array<float, 3>> translate, scale;
  void Reflect(FieldVisitor& v) { v("rotate", rotate), v("translate", translate), v("scale", scale); }
};

struct AnimationFile {
  std::vector<std::pair<std::string, TimelineFile>> bones;
  // When present, replaces the length that FromJson takes from the latest key.
  std::optional<float> duration;
  void Reflect(FieldVisitor& v) { v("bones", bones), v("duration", duration); }
};

struct SkeletonFile {
  TexturePtr texture;
  std::vector<BoneFile> bones;
  std::vector<SlotFile> slots;
  std::vector<std::pair<std::string, AnimationFile>> animations;
  void Reflect(FieldVisitor& v) { v("texture", texture), v("bones", bones), v("slots", slots), v("animations", animations); }
};
}  // namespace

// ---- data ---------------------------------------------------------------------------------

int SkeletonData::FindBone(const std::string& name) const {
  // Linear search; with duplicate names the first bone wins. FromJson also calls this on the
  // half-built list, where it sees just the bones added so far.
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == name) return static_cast<int>(i);
  return -1;
}

// The pointer leads into the animations vector and is kept by track entries, so that vector must
// not change while an animation state plays from it.
const AnimationData* SkeletonData::FindAnimation(const std::string& name) const {
  for (const auto& a : animations)
    if (a.name == name) return &a;
  return nullptr;
}

std::shared_ptr<SkeletonData> SkeletonData::FromJson(const Json& j, const std::string& src) {
  SkeletonFile f;
  LoadContext ctx;
  ctx.rejectUnknown = true;
  try {
    if (!j.is_object()) detail::WrongType("object", j);
    CheckKnownFields(f, j);
    ReadFields(f, j, ctx);
  } catch (const FieldError& e) {
    // Field errors know nothing of the file, so they are rethrown with the source path in front.
    throw ContentError(src + ": skeleton: " + e.what());
  }
  auto d = std::make_shared<SkeletonData>();
  d->texture = f.texture;
  if (f.bones.empty()) throw ContentError(src + ": skeleton: field 'bones': must list at least one bone");
  for (const BoneFile& b : f.bones) {
    BoneData bd{b.name, -1, b.x, b.y, b.rotation, b.scaleX, b.scaleY};
    if (b.parent) {
      // Only bones already added can be found, so a parent's index is lower than its child's, and
      // neither self-parenting nor a cycle can get through. UpdateWorldTransform depends on this
      // order.
      bd.parent = d->FindBone(*b.parent);
      if (bd.parent < 0) throw ContentError(src + ": bone '" + b.name + "': parent must be listed before it");
    }
    d->bones.push_back(bd);
  }
  for (const SlotFile& s : f.slots) {
    SlotData sd;
    sd.name = s.name;
    sd.bone = d->FindBone(s.bone);
    if (sd.bone < 0) throw ContentError(src + ": slot '" + s.name + "': unknown bone");
    if (s.color) sd.color = Color((*s.color)[0], (*s.color)[1], (*s.color)[2], (*s.color)[3]);
    sd.x = s.x, sd.y = s.y, sd.rotation = s.rotation, sd.width = s.width, sd.height = s.height;
    if (s.uv) sd.uv = Vec4((*s.uv)[0], (*s.uv)[1], (*s.uv)[2], (*s.uv)[3]);
    d->slots.push_back(sd);
  }
  for (auto& [name, a] : f.animations) {
    AnimationData ad;
    ad.name = name;
    for (auto& [bone, tl] : a.bones) {
      AnimationData::Timeline t;
      t.bone = d->FindBone(bone);
      if (t.bone < 0) throw ContentError(src + ": animation '" + name + "': unknown bone '" + bone + "'");
      t.rotate = tl.rotate, t.translate = tl.translate, t.scale = tl.scale;
      auto byTime = [](const auto& x, const auto& y) { return x[0] < y[0]; };
      // The sort is stable so that keys sharing a time stay in file order, which decides the
      // values on either side of a step.
      std::stable_sort(t.rotate.begin(), t.rotate.end(), byTime);
      std::stable_sort(t.translate.begin(), t.translate.end(), byTime);
      std::stable_sort(t.scale.begin(), t.scale.end(), byTime);
      // The animation lasts until the latest key of any channel on any bone, unless the file
      // states a duration.
      for (auto& k : t.rotate) ad.duration = std::max(ad.duration, k[0]);
      for (auto& k : t.translate) ad.duration = std::max(ad.duration, k[0]);
      for (auto& k : t.scale) ad.duration = std::max(ad.duration, k[0]);
      ad.timelines.push_back(std::move(t));
    }
    // An explicit duration wins even when it is shorter than the last key's time.
    if (a.duration) ad.duration = *a.duration;
    d->animations.push_back(std::move(ad));
  }
  return d;
}

namespace {
// The variable exists for its initialiser, which registers the loader during static
// initialisation. The relative path serves both to read the file and to label errors.
const bool registered = [] {
  Assets::RegisterLoader<SkeletonData>([](const std::string& rel, const std::string&) {
    return SkeletonData::FromJson(ReadContentJson(rel), rel);
  });
  return true;
}();
}  // namespace

// ---- skeleton -----------------------------------------------------------------------------

Skeleton::Skeleton(SkeletonDataPtr data) : data_(std::move(data)) {
  // Bones run parallel to the data's bones: index i is the same bone in both, and parent indices
  // and timelines use it too.
  bones.resize(data_->bones.size());
  SetToSetupPose();
  UpdateWorldTransform();
}

// Resets the local values alone; world matrices stay as they were until UpdateWorldTransform runs.
void Skeleton::SetToSetupPose() {
  for (size_t i = 0; i < bones.size(); ++i) {
    const BoneData& b = data_->bones[i];
    bones[i].x = b.x, bones[i].y = b.y, bones[i].rotation = b.rotation;
    bones[i].scaleX = b.scaleX, bones[i].scaleY = b.scaleY;
  }
}

// One forward pass is enough because parents precede their children. A root's matrix is its local
// one, so "world" here means the skeleton's own space. With a parent at (10, 0) turned by 90
// degrees, a child at (5, 0) has its origin at (10, 5).
void Skeleton::UpdateWorldTransform() {
  for (size_t i = 0; i < bones.size(); ++i) {
    Bone& b = bones[i];
    const Mat4 local = BoneLocal(b.x, b.y, b.rotation, b.scaleX, b.scaleY);
    const int p = data_->bones[i].parent;
    b.world = p >= 0 ? bones[static_cast<size_t>(p)].world * local : local;
  }
}

// The pointer is valid while the bones vector keeps its size. Local values written through it last
// until the next Apply, which starts from the setup pose.
Skeleton::Bone* Skeleton::FindBone(const std::string& name) {
  const int i = data_->FindBone(name);
  return i < 0 ? nullptr : &bones[static_cast<size_t>(i)];
}

// ---- animation state ----------------------------------------------------------------------

AnimationState::Track& AnimationState::TrackAt(int i) {
  // Negative indices share track 0. A high index also creates the empty tracks below it, which
  // Update and Apply skip.
  if (i < 0) i = 0;
  // Growing may move the Track objects, so a returned reference must not be held across another
  // call. Entries are held by unique_ptr, so pointers to them survive.
  if (static_cast<size_t>(i) >= tracks_.size()) tracks_.resize(static_cast<size_t>(i) + 1);
  return tracks_[static_cast<size_t>(i)];
}

// Replaces whatever the track was playing or had queued. The track owns the returned entry, and
// the pointer dies when the entry is replaced, cleared or succeeded by the next one.
TrackEntry* AnimationState::SetAnimation(int track, const std::string& name, bool loop) {
  const AnimationData* a = data_ ? data_->FindAnimation(name) : nullptr;
  // An unknown name leaves the track untouched, so the current animation goes on.
  if (!a) {
    log::Warning("Skeleton animation '{}' not found", name);
    return nullptr;
  }
  Track& t = TrackAt(track);
  t.entries.clear();
  t.idleTime = 0;
  auto e = std::make_unique<TrackEntry>();
  e->animation = a;
  e->loop = loop;
  t.entries.push_back(std::move(e));
  return t.entries.back().get();
}

TrackEntry* AnimationState::AddAnimation(int track, const std::string& name, bool loop, float delay) {
  const AnimationData* a = data_ ? data_->FindAnimation(name) : nullptr;
  if (!a) {
    log::Warning("Skeleton animation '{}' not found", name);
    return nullptr;
  }
  Track& t = TrackAt(track);
  auto e = std::make_unique<TrackEntry>();
  e->animation = a;
  e->loop = loop;
  if (t.entries.empty()) {
    // With no predecessor to count from, the delay is a plain wait measured by idleTime, and a
    // negative one becomes zero.
    e->delay = std::max(0.0f, delay);
    t.idleTime = 0;
  } else {
    const TrackEntry& prev = *t.entries.back();
    // The delay counts from the start of the previous entry. Zero or less counts back from its
    // end: after an entry of duration 2, a delay of 0 gives 2, -0.5 gives 1.5 and -3 gives 0,
    // while 0.5 starts the new entry half a second into the old one.
    e->delay = delay > 0 ? delay : std::max(0.0f, prev.duration() + delay);
  }
  t.entries.push_back(std::move(e));
  return t.entries.back().get();
}

TrackEntry* AnimationState::GetCurrent(int track) {
  if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return nullptr;
  Track& t = tracks_[static_cast<size_t>(track)];
  if (t.entries.empty()) return nullptr;
  // An entry waiting on an empty track is not current yet.
  const TrackEntry& f = *t.entries.front();
  // Update zeroes the delay once an entry starts, so a positive delay with no time played marks
  // one still waiting. Apply uses the same test.
  if (f.delay > 0 && f.trackTime == 0) return nullptr;
  return t.entries.front().get();
}

void AnimationState::ClearTrack(int track) {
  // Keeps the track itself, so the other tracks keep their indices.
  if (track >= 0 && static_cast<size_t>(track) < tracks_.size()) tracks_[static_cast<size_t>(track)].entries.clear();
}

void AnimationState::ClearTracks() { tracks_.clear(); }

void AnimationState::Update(float dt) {
  dt *= timeScale;
  for (Track& t : tracks_) {
    if (t.entries.empty()) continue;
    TrackEntry* cur = t.entries.front().get();
    // An entry queued on an empty track waits out its delay first.
    if (cur->delay > 0 && cur->trackTime == 0 && !cur->completed && t.idleTime < cur->delay) {
      t.idleTime += dt;
      if (t.idleTime < cur->delay) continue;
      dt = t.idleTime - cur->delay;
      cur->delay = 0;
    }
    // Time left over when an entry ends passes to its successor, so one long step can run through
    // several entries. If an entry goes from 0.9 to 1.2 and the next has a delay of 1.0, the next
    // starts with 0.2 already played.
    float remaining = dt;
    while (true) {
      cur = t.entries.front().get();
      const float before = cur->trackTime;
      cur->trackTime += remaining;
      remaining = 0;
      const float d = cur->duration();
      // A zero duration would divide by zero below, so such entries get no callback.
      if (d > 0 && cur->Complete) {
        const int passesBefore = static_cast<int>(std::floor(before / d));
        const int passesAfter = static_cast<int>(std::floor(cur->trackTime / d));
        // A looping entry reports each pass boundary crossed: with d = 1, a step from 0.8 to 2.1
        // gives 2 - 0 = 2 calls. Other entries report once, on the step that reaches the end.
        const int n = cur->loop ? passesAfter - passesBefore : (before < d && cur->trackTime >= d ? 1 : 0);
        for (int i = 0; i < n; ++i) cur->Complete();
      }
      if (!cur->loop && cur->trackTime >= d) cur->completed = true;
      if (t.entries.size() < 2) break;
      TrackEntry* next = t.entries[1].get();
      // A finished entry stays current, its time still growing, until the next one's delay is
      // reached.
      if (cur->trackTime < next->delay) break;
      remaining = cur->trackTime - next->delay;
      // Marks the entry as started even if no time is left for it, so that GetCurrent and Apply
      // accept it.
      next->delay = 0;
      // Destroys the finished entry and brings the next one to the front for the following round.
      t.entries.pop_front();
    }
  }
}

// Starts from the setup pose, so channels without keys fall back to it. Tracks are applied in
// index order without blending: where two drive the same channel of a bone, the higher track wins.
// Callers must run UpdateWorldTransform afterwards.
void AnimationState::Apply(Skeleton& skeleton) const {
  skeleton.SetToSetupPose();
  const SkeletonData& data = skeleton.data();
  for (const Track& t : tracks_) {
    if (t.entries.empty()) continue;
    const TrackEntry& e = *t.entries.front();
    if (!e.animation || (e.delay > 0 && e.trackTime == 0)) continue;
    const float d = e.duration();
    // With d = 1 and a track time of 2.5, a looping entry samples at 0.5 and any other holds its
    // end at 1.
    const float time = d <= 0 ? 0 : (e.loop ? std::fmod(e.trackTime, d) : std::min(e.trackTime, d));
    for (const auto& tl : e.animation->timelines) {
      if (tl.bone < 0 || static_cast<size_t>(tl.bone) >= skeleton.bones.size()) continue;
      Skeleton::Bone& b = skeleton.bones[static_cast<size_t>(tl.bone)];
      const BoneData& setup = data.bones[static_cast<size_t>(tl.bone)];
      // Keys are relative to the setup pose: rotation and translation are added to it, scale
      // multiplies it. Element 0 of a sample is the time, so values start at 1.
      if (!tl.rotate.empty()) b.rotation = setup.rotation + Sample(tl.rotate, time)[1];
      if (!tl.translate.empty()) {
        const auto v = Sample(tl.translate, time);
        b.x = setup.x + v[1], b.y = setup.y + v[2];
      }
      if (!tl.scale.empty()) {
        const auto v = Sample(tl.scale, time);
        b.scaleX = setup.scaleX * v[1], b.scaleY = setup.scaleY * v[2];
      }
    }
  }
}

// ---- skeleton animation component ---------------------------------------------------------

void SkeletonAnimation::Awake() { Initialize(); }

// May run again, for instance after the data asset was changed. The mesh object is kept, but
// skeleton and state are rebuilt, so bone and entry pointers taken earlier become invalid.
void SkeletonAnimation::Initialize() {
  auto* filter = GetComponent<MeshFilter>();
  if (!filter) filter = gameObject()->AddComponent<MeshFilter>();
  auto* renderer = GetComponent<MeshRenderer>();
  if (!renderer) renderer = gameObject()->AddComponent<MeshRenderer>();
  if (!mesh_) {
    mesh_ = std::make_shared<Mesh>();
    mesh_->name = gameObject()->name + " skeleton mesh";
    mesh_->MarkDynamic();
  }
  filter->sharedMesh = mesh_;
  if (!skeletonDataAsset) {
    log::Warning("SkeletonAnimation '{}': no skeleton data; nothing drawn", gameObject()->name);
    // Without a skeleton Advance does nothing, and the cleared mesh leaves no old picture behind.
    skeleton_.reset();
    state_.reset();
    mesh_->Clear();
    return;
  }
  skeleton_ = std::make_unique<Skeleton>(skeletonDataAsset);
  state_ = std::make_unique<qv::AnimationState>(skeletonDataAsset);
  if (skeletonDataAsset->texture) {
    MaterialPropertyBlock block;
    // The existing block is read first so that the other properties set on the renderer are kept.
    renderer->GetPropertyBlock(block);
    block.SetTexture(kMainTex, skeletonDataAsset->texture);
    renderer->SetPropertyBlock(block);
  }
  if (!animationName.empty()) state_->SetAnimation(0, animationName, loop);
  // Poses and builds the mesh at once, so it is right before the first Advance.
  state_->Apply(*skeleton_);
  skeleton_->UpdateWorldTransform();
  RewriteMesh();
}

void SkeletonAnimation::LateUpdate() { Advance(Time::deltaTime()); }

void SkeletonAnimation::Advance(float dt) {
  if (!skeleton_) return;
  // The step is scaled twice, here by the component's timeScale and inside Update by the state's
  // own. The four calls must keep this order, as each reads what the one before it wrote.
  state_->Update(dt * timeScale);
  state_->Apply(*skeleton_);
  skeleton_->UpdateWorldTransform();
  RewriteMesh();
}

void SkeletonAnimation::OnDestroy() {
  // The filter is let go only if it still shows this mesh; one assigned by someone else stays.
  if (auto* filter = GetComponent<MeshFilter>(); filter && filter->sharedMesh == mesh_) filter->sharedMesh.reset();
}

// Writes one quad per visible slot, in slot order, into the shared mesh. It reads the bones' world
// matrices, so these must be up to date.
void SkeletonAnimation::RewriteMesh() {
  Mesh& m = *mesh_;
  const auto& slots = skeleton_->data().slots;
  size_t n = 0;
  for (const SlotData& s : slots) n += s.visible ? 1 : 0;
  // Same object, same buffers: sizes only change when the slot set does.
  m.vertices.resize(n * 4);
  m.uv.resize(n * 4);
  m.colors.resize(n * 4);
  m.triangles.resize(n * 6);
  size_t q = 0;
  for (const SlotData& s : slots) {
    if (!s.visible) continue;
    // The slot's offset and rotation apply in its bone's space. Its size enters through the
    // corners, hence the scale of 1.
    const Mat4 w = skeleton_->bones[static_cast<size_t>(s.bone)].world * BoneLocal(s.x, s.y, s.rotation, 1, 1);
    const float hx = s.width * 0.5f, hy = s.height * 0.5f;
    // Corners run bottom left, top left, bottom right, top right with y up. The uv vector holds
    // the left, bottom, right and top edges, and uvs must follow the same order.
    const Vec2 corners[4] = {{-hx, -hy}, {-hx, hy}, {hx, -hy}, {hx, hy}};
    const Vec2 uvs[4] = {{s.uv.x, s.uv.y}, {s.uv.x, s.uv.w}, {s.uv.z, s.uv.y}, {s.uv.z, s.uv.w}};
    const Color c = skeleton_->color * s.color;
    for (int k = 0; k < 4; ++k) {
      m.vertices[q * 4 + k] = Vec3(w * Vec4(corners[k], 0, 1));
      m.uv[q * 4 + k] = uvs[k];
      m.colors[q * 4 + k] = c;
    }
    const uint32_t b = static_cast<uint32_t>(q * 4);
    // The two triangles share the diagonal from corner 1 to corner 2 and wind the same way. The
    // second quad has b = 4 and gets 4, 5, 6, 6, 5, 7.
    const uint32_t idx[6] = {b, b + 1, b + 2, b + 2, b + 1, b + 3};
    std::copy(idx, idx + 6, m.triangles.begin() + static_cast<long>(q * 6));
    ++q;
  }
  m.RecalculateBounds();
  m.Touch();
}

// ---- sprite skin --------------------------------------------------------------------------

void SpriteSkin::Bind() {
  renderer_ = Ref<SpriteRenderer>(GetComponent<SpriteRenderer>());
  SpriteRenderer* r = renderer_.get();
  if (!r || !r->sprite) {
    log::Warning("SpriteSkin '{}': no sprite renderer with a sprite; nothing deformed", gameObject()->name);
    return;
  }
  const Sprite& sp = *r->sprite;
  // Must be set before the Deform at the end: Deform calls Bind when the sprite differs, and the
  // two would otherwise call each other without end.
  boundSprite_ = &sp;
  const Mat4 spriteToWorld = transform().LocalToWorld();
  bindPoses_.clear();
  std::vector<Vec3> bonePos;
  for (auto& b : boneTransforms) {
    GameObject* g = b.get();
    // A missing bone stands in as the sprite's own transform, which keeps bind poses and bone
    // indices aligned.
    const Mat4 boneWorld = g ? g->transform().LocalToWorld() : spriteToWorld;
    // Takes a point from sprite space into the bone's space as it is now, so the bones' placement
    // at the time of Bind is the undeformed pose.
    bindPoses_.push_back(glm::inverse(boneWorld) * spriteToWorld);
    // Column 3 of the matrix is the bone's origin, brought into sprite space to be compared with
    // the vertices.
    bonePos.push_back(Vec3(glm::inverse(spriteToWorld) * boneWorld[3]));
  }
  const size_t nv = sp.vertices().size();
  if (boneWeights.size() == nv) {
    weights_ = boneWeights;
  } else {
    if (!boneWeights.empty())
      log::Warning("SpriteSkin '{}': {} bone weights for {} vertices; weights made from bone distance",
                   gameObject()->name, boneWeights.size(), nv);
    // Each vertex follows its two nearest bones, by inverse squared distance.
    weights_.assign(nv, BoneWeight{});
    for (size_t i = 0; i < nv && !bonePos.empty(); ++i) {
      const Vec2 v = sp.vertices()[i];
      int best = 0, second = -1;
      float d0 = 1e30f, d1 = 1e30f;
      for (size_t k = 0; k < bonePos.size(); ++k) {
        const Vec2 d = Vec2(bonePos[k]) - v;
        const float dd = glm::dot(d, d);
        // A new nearest bone pushes the old one down to second place, so second and d1 must be set
        // before best and d0 are overwritten.
        if (dd < d0) second = best, d1 = d0, best = static_cast<int>(k), d0 = dd;
        else if (dd < d1) second = static_cast<int>(k), d1 = dd;
      }
      BoneWeight& w = weights_[i];
      w.boneIndex0 = best;
      if (second < 0) continue;
      // The small term avoids a division by zero when a vertex lies on a bone. Squared distances 1
      // and 4 give about 1 and 0.25, hence weights of about 0.8 and 0.2.
      const float a = 1.0f / (d0 + 1e-6f), b = 1.0f / (d1 + 1e-6f);
      w.boneIndex1 = second;
      w.weight0 = a / (a + b), w.weight1 = b / (a + b);
    }
  }
  deformed_.resize(nv);
  // The renderer is given the address of this component's own buffer; OnDestroy takes it back.
  r->SetDeformedVertices(&deformed_);
  Deform();
}

void SpriteSkin::Deform() {
  SpriteRenderer* r = renderer_.get();
  if (!r || !r->sprite) return;
  // A changed sprite has other vertices, so weights and bind poses are made anew. Bind ends by
  // calling Deform, so nothing is left to do here.
  if (r->sprite.get() != boundSprite_) {
    Bind();
    return;
  }
  const Sprite& sp = *r->sprite;
  const Mat4 worldToSprite = glm::inverse(transform().LocalToWorld());
  const size_t nb = boneTransforms.size();
  // Bone matrices once per frame, then a weighted sum per vertex.
  thread_local std::vector<Mat4> m;
  // The vector is kept per thread so that its memory is reused from call to call.
  m.resize(nb);
  for (size_t k = 0; k < nb; ++k) {
    GameObject* g = boneTransforms[k].get();
    // Read from the right: sprite space to bone space at bind time, out to the world by the bone's
    // present transform, and back into sprite space. An unmoved bone gives the identity. Bind
    // poses share the index k, so Bind must run again after bones are added.
    m[k] = g ? worldToSprite * g->transform().LocalToWorld() * bindPoses_[k] : Mat4(1);
  }
  const auto& verts = sp.vertices();
  for (size_t i = 0; i < verts.size(); ++i) {
    const Vec4 v(verts[i], 0, 1);
    if (nb == 0) {
      deformed_[i] = Vec3(v);
      continue;
    }
    const BoneWeight& w = weights_[i];
    // Indices outside the bone list are clamped to its first or last bone.
    auto bone = [&](int idx) -> const Mat4& { return m[static_cast<size_t>(std::clamp(idx, 0, int(nb) - 1))]; };
    Vec4 p = bone(w.boneIndex0) * v * w.weight0;
    if (w.weight1 != 0) p += bone(w.boneIndex1) * v * w.weight1;
    if (w.weight2 != 0) p += bone(w.boneIndex2) * v * w.weight2;
    if (w.weight3 != 0) p += bone(w.boneIndex3) * v * w.weight3;
    // Dividing by the sum means weights need not add up to 1: weights of 2 and 2 count as a half
    // each. A vertex whose weights sum to zero keeps its original place.
    const float ws = w.weight0 + w.weight1 + w.weight2 + w.weight3;
    deformed_[i] = ws > 0 ? Vec3(p) / ws : Vec3(v);
  }
  for (Target& t : targets_) {
    // Each target gets its own copy of the result. Its mesh is updated just when the vertex counts
    // agree, since a mesh of another shape cannot take these positions.
    t.buffer->resize(deformed_.size());
    std::copy(deformed_.begin(), deformed_.end(), t.buffer->begin());
    if (t.mesh && t.mesh->vertices.size() == deformed_.size()) {
      std::copy(deformed_.begin(), deformed_.end(), t.mesh->vertices.begin());
      t.mesh->RecalculateBounds();
      t.mesh->Touch();
    }
  }
}

// The buffer identifies the target, so adding it again replaces its mesh. Both pointers are
// borrowed and must stay valid until the target is removed or this component is destroyed.
void SpriteSkin::AddDeformTarget(std::vector<Vec3>* buffer, Mesh* mesh) {
  if (!buffer) return;
  RemoveDeformTarget(buffer);
  targets_.push_back({buffer, mesh});
  // Either way a successful call ends in Deform, which fills the new buffer at once.
  if (!renderer_) Bind();
  else Deform();
}

void SpriteSkin::RemoveDeformTarget(const std::vector<Vec3>* buffer) {
  std::erase_if(targets_, [buffer](const Target& t) { return t.buffer == buffer; });
}

void SpriteSkin::OnDestroy() {
  // The renderer still points at deformed_, which goes away with this component.
  if (SpriteRenderer* r = renderer_.get()) r->SetDeformedVertices(nullptr);
  targets_.clear();
}

QV_REGISTER_COMPONENT(SkeletonAnimation)
QV_REGISTER_COMPONENT(SpriteSkin)

}  // namespace qv
