// "Quorvel/BrushStamp": the brush shader that stamps the stroke controller's quad strip with
// the stamp kernel. Anything it cannot take as such a strip goes to the generic brush shader.
#include <cmath>
#include <vector>

#include "erasing/eraser_brush_stamp.h"
#include "platform/core/log.h"

namespace qv {
namespace {

const int kMainTex = Shader::PropertyToID("_MainTex");
const int kVPMatrix = Shader::PropertyToID("_VPMatrix");

class BrushStampShader : public Shader {
 public:
  BrushStampShader() : Shader(shader_names::kBrushStamp) {}

  void Draw(const DrawCall& c) const override {
    if (!TryStamp(c)) {
      if (const Shader* generic = Shader::Find(shader_names::kBrush)) generic->Draw(c);
    }
  }

 private:
  // The strip: quad k is vertices 4k..4k+3 at (l, b), (l, t), (r, b), (r, t) with UVs (0, 0),
  // (0, 1), (1, 0), (1, 1), indices 4k + (0, 1, 2, 2, 1, 3), every quad the same size.
  bool TryStamp(const DrawCall& c) const {
    RenderTexture& target = *c.target;
    if (target.format() != TextureFormat::R8 || !target.IsCreated() || c.positions || !c.mesh) return false;
    const TexturePtr tex = c.Texture(kMainTex);
    if (!tex || !tex->IsCreated() || tex->width() == 0 || tex->height() == 0) return false;
    const Mat4* vp = c.Matrix(kVPMatrix);
    const Mat4 m = (vp ? *vp : c.viewProjection) * c.model;
    // Orthographic, axis-aligned and not mirrored (glm is column-major: m[column][row]).
    if (m[0][1] != 0 || m[1][0] != 0 || m[0][3] != 0 || m[1][3] != 0 || m[2][3] != 0 || m[3][3] != 1 ||
        !(m[0][0] > 0) || !(m[1][1] > 0))
      return false;
    const Mesh& mesh = *c.mesh;
    const size_t nv = mesh.vertices.size();
    if (nv == 0 || nv % 4 != 0 || mesh.uv.size() != nv || mesh.triangles.size() != nv / 4 * 6) return false;
    const auto& v = mesh.vertices;
    const auto& uv = mesh.uv;
    const auto& ix = mesh.triangles;
    const float qw = v[2].x - v[0].x, qh = v[1].y - v[0].y;
    if (!(qw > 0) || !(qh > 0)) return false;
    static const uint32_t kPattern[6] = {0, 1, 2, 2, 1, 3};
    static const Vec2 kUV[4] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    const float tol = 1e-4f * std::max(qw, qh);
    for (size_t k = 0; k < nv; k += 4) {
      const Vec3 &a = v[k], &b = v[k + 1], &cc = v[k + 2], &d = v[k + 3];
      if (a.x != b.x || cc.x != d.x || a.y != cc.y || b.y != d.y || a.z != 0 || b.z != 0 || cc.z != 0 || d.z != 0)
        return false;
      if (std::abs((cc.x - a.x) - qw) > tol || std::abs((b.y - a.y) - qh) > tol) return false;
      for (int i = 0; i < 4; ++i)
        if (uv[k + i] != kUV[i]) return false;
      const size_t j = k / 4 * 6;
      for (int i = 0; i < 6; ++i)
        if (ix[j + i] != k + kPattern[i]) return false;
    }
    // Clip x to pixels: ((m00 x + m30) / 2 + 1/2) W; clip y, down: (1/2 - (m11 y + m31) / 2) H.
    const double W = target.width(), H = target.height();
    const double sx = 0.5 * m[0][0] * W, ox = (0.5 * m[3][0] + 0.5) * W;
    const double sy = 0.5 * m[1][1] * H, oy = (0.5 - 0.5 * m[3][1]) * H;
    kernel_.Prepare(*tex, qw * sx, qh * sy);
    if (!kernel_.prepared()) return false;
    corners_.clear();
    for (size_t k = 0; k < nv; k += 4) corners_.emplace_back(v[k].x * sx + ox, oy - v[k + 1].y * sy);
    kernel_.StampAll(target, corners_);
    return true;
  }

  // Main thread only, like all drawing; kept across draws so stamping allocates nothing.
  mutable BrushStampKernel kernel_;
  mutable std::vector<Vec2> corners_;
};

}  // namespace

QV_REGISTER_SHADER(BrushStampShader)

}  // namespace qv
