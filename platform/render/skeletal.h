#pragma once
// The least skeletal animation runtime the game needs, and a sprite-skinning deformer.
//
// Skeleton: bones in a tree, slots in draw order each showing a textured quad bound to a bone,
// animations of bone rotation, translation and scale with linear keys. SkeletonAnimation
// keeps one generated mesh in its object's MeshFilter for its whole life and rewrites it in
// place every frame; its MeshRenderer draws it.
//
// SpriteSkin moves a sprite's vertices with bone objects every frame and hands the positions
// (in the sprite's local space) to the sprite renderer and to any registered buffer.
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/content.h"
#include "platform/core/engine.h"
#include "platform/render/render_scene.h"

namespace qv {

struct BoneData {
  std::string name;
  int parent = -1;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;  // world units, degrees
};

struct SlotData {
  std::string name;
  int bone = 0;
  Color color{1};
  bool visible = true;
  // The quad: centre offset and rotation in bone space, size in world units, and the texture
  // rectangle (u0, v0, u1, v1).
  float x = 0, y = 0, rotation = 0, width = 1, height = 1;
  Vec4 uv{0, 0, 1, 1};
};

struct AnimationData {
  struct Timeline {
    int bone = 0;
    std::vector<std::array<float, 2>> rotate;     // time, degrees added to the setup rotation
    std::vector<std::array<float, 3>> translate;  // time, x, y added to the setup position
    std::vector<std::array<float, 3>> scale;      // time, x, y multiplying the setup scale
  };
  std::string name;
  float duration = 0;
  std::vector<Timeline> timelines;
};

struct SkeletonData {
  std::vector<BoneData> bones;  // parents before children
  std::vector<SlotData> slots;  // draw order
  std::vector<AnimationData> animations;
  TexturePtr texture;

  int FindBone(const std::string& name) const;
  const AnimationData* FindAnimation(const std::string& name) const;
  // Throws ContentError naming `source` for malformed data. Texture paths load through Assets.
  static std::shared_ptr<SkeletonData> FromJson(const Json& j, const std::string& source);
};
using SkeletonDataPtr = std::shared_ptr<SkeletonData>;

class Skeleton {
 public:
  struct Bone {
    float x, y, rotation, scaleX, scaleY;
    Mat4 world{1};  // bone space to skeleton space
  };
  explicit Skeleton(SkeletonDataPtr data);
  const SkeletonData& data() const { return *data_; }
  std::vector<Bone> bones;
  Color color{1};  // the skeleton's overall tint, multiplied into every slot

  void SetToSetupPose();
  void UpdateWorldTransform();
  Bone* FindBone(const std::string& name);
  void SetColor(const Color& c) { color = c; }

 private:
  SkeletonDataPtr data_;
};

struct TrackEntry {
  const AnimationData* animation = nullptr;
  bool loop = false;
  float delay = 0;      // start, in seconds of the previous entry's track time
  float trackTime = 0;  // seconds since this entry started
  bool completed = false;
  std::function<void()> Complete;  // after each full pass of the animation
  float duration() const { return animation ? animation->duration : 0; }
};

// Tracks of queued animations; later tracks are applied over earlier ones.
class AnimationState {
 public:
  explicit AnimationState(SkeletonDataPtr data) : data_(std::move(data)) {}
  // Replaces the track's current and queued entries. nullptr (logged) for an unknown name.
  TrackEntry* SetAnimation(int track, const std::string& name, bool loop);
  // Queues after the last entry of the track. delay > 0: seconds after that entry started;
  // delay <= 0: that entry's duration plus delay. On an empty track it starts after delay.
  TrackEntry* AddAnimation(int track, const std::string& name, bool loop, float delay);
  TrackEntry* GetCurrent(int track);
  void ClearTrack(int track);
  void ClearTracks();
  float timeScale = 1;

  void Update(float dt);
  void Apply(Skeleton& skeleton) const;
  int trackCount() const { return static_cast<int>(tracks_.size()); }

 private:
  struct Track {
    std::deque<std::unique_ptr<TrackEntry>> entries;  // front is current
    float idleTime = 0;  // for an empty-track queue's delay
  };
  Track& TrackAt(int i);
  SkeletonDataPtr data_;
  std::deque<Track> tracks_;
};

class SkeletonAnimation : public Component {
  QV_COMPONENT(SkeletonAnimation)
 public:
  SkeletonDataPtr skeletonDataAsset;
  std::string animationName;
  bool loop = true;
  float timeScale = 1;

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("skeletonDataAsset", skeletonDataAsset);
    v("animationName", animationName);
    v("loop", loop);
    v("timeScale", timeScale);
  }

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // Builds the skeleton, the state and the generated mesh (again) from skeletonDataAsset.
  void Initialize();
  bool valid() const { return skeleton_ != nullptr; }
  Skeleton& skeleton() { return *skeleton_; }
  AnimationState& state() { return *state_; }
  // Advances the animation by dt and rewrites the mesh (LateUpdate does this every frame).
  void Advance(float dt);
  const MeshPtr& mesh() const { return mesh_; }

 private:
  void RewriteMesh();
  std::unique_ptr<Skeleton> skeleton_;
  std::unique_ptr<AnimationState> state_;
  MeshPtr mesh_;
};

struct BoneWeight {
  int boneIndex0 = 0, boneIndex1 = 0, boneIndex2 = 0, boneIndex3 = 0;
  float weight0 = 1, weight1 = 0, weight2 = 0, weight3 = 0;
  void Reflect(FieldVisitor& v) {
    v("boneIndex0", boneIndex0), v("boneIndex1", boneIndex1), v("boneIndex2", boneIndex2), v("boneIndex3", boneIndex3);
    v("weight0", weight0), v("weight1", weight1), v("weight2", weight2), v("weight3", weight3);
  }
};

class SpriteSkin : public Component {
  QV_COMPONENT(SpriteSkin)
 public:
  Ref<GameObject> rootBone;
  std::vector<Ref<GameObject>> boneTransforms;
  // One per sprite vertex; when absent each vertex follows its nearest bones.
  std::vector<BoneWeight> boneWeights;

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("rootBone", rootBone);
    v("boneTransforms", boneTransforms);
    v("boneWeights", boneWeights);
  }

  void Start() override {
    if (!boundSprite_) Bind();
  }
  void LateUpdate() override { Deform(); }
  void OnDestroy() override;

  // Records the bind pose: the bones' current arrangement relative to the sprite.
  void Bind();
  // Moves the vertices with the bones and hands them out.
  void Deform();
  const std::vector<Vec3>& deformedVertices() const { return deformed_; }

  // Also write each deformation into `buffer` (resized to the vertex count) and, when given,
  // into `mesh`'s positions. The registration holds until removed.
  void AddDeformTarget(std::vector<Vec3>* buffer, Mesh* mesh);
  void RemoveDeformTarget(const std::vector<Vec3>* buffer);

 private:
  Ref<SpriteRenderer> renderer_;
  const Sprite* boundSprite_ = nullptr;
  std::vector<Mat4> bindPoses_;
  std::vector<BoneWeight> weights_;
  std::vector<Vec3> deformed_;
  struct Target {
    std::vector<Vec3>* buffer;
    Mesh* mesh;
  };
  std::vector<Target> targets_;
};

}  // namespace qv
