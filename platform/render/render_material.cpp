// Shader registry, property identifiers, materials and immediate drawing.
#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/render/render.h"
#include "platform/render/render_raster.h"

namespace qv {

namespace {
// Keeps shader property names as integer ids and shaders by name, and turns draw requests into
// DrawCall records that a shader executes. Two routes reach Shader::Draw: DrawMeshNow relies on
// the active render texture and an earlier Material::SetPass, while DrawMesh is handed its target,
// material and pass. Both use the matrix last given to SetViewProjection. The DrawCall getters
// look in the property block first, then in the material. The rest serves the rasteriser and
// converts between world and pixel space, where pixel y grows downwards.
struct PropertyNames {
  std::unordered_map<std::string, int> ids;
  std::vector<std::string> names;
};
// Built on first use, so that initialisers of globals in other files, such as kMainTex in
// render_scene.cpp, can already ask for ids.
PropertyNames& Props() {
  static PropertyNames p;
  return p;
}
std::map<std::string, std::unique_ptr<Shader>, std::less<>>& Registry() {
  static std::map<std::string, std::unique_ptr<Shader>, std::less<>> r;
  return r;
}
}  // namespace

int Shader::PropertyToID(std::string_view name) {
  auto& p = Props();
  auto it = p.ids.find(std::string(name));
  if (it != p.ids.end()) return it->second;
  // The id is the name's index: the first name gets 0, the next 1. Names are not removed, so an id
  // keeps its meaning for the whole run.
  const int id = static_cast<int>(p.names.size());
  p.names.emplace_back(name);
  p.ids.emplace(std::string(name), id);
  return id;
}

const std::string& Shader::PropertyName(int id) {
  static const std::string none;
  auto& p = Props();
  return id >= 0 && id < static_cast<int>(p.names.size()) ? p.names[id] : none;
}

const Shader* Shader::Find(std::string_view name) {
  auto& r = Registry();
  auto it = r.find(name);
  return it == r.end() ? nullptr : it->second.get();
}

void Shader::Register(std::unique_ptr<Shader> shader) {
  auto& r = Registry();
  // Copied first, because the pointer is moved away in the next statement. Registering a name
  // again destroys the earlier shader, and materials hold plain pointers to shaders, so a
  // replacement must come before materials use the name.
  const std::string n = shader->name();
  r[n] = std::move(shader);
}

std::vector<std::string> Shader::Names() {
  std::vector<std::string> out;
  for (const auto& [n, s] : Registry()) out.push_back(n);
  return out;
}

// The name is looked up once, here. An unknown one leaves a null shader, which SetPass,
// DrawMeshNow and DrawMesh test for before drawing.
Material::Material(std::string_view shaderName) : shader_(Shader::Find(shaderName)) {
  if (!shader_) log::Error("Material: no shader named '{}'; the material draws nothing", shaderName);
}

// ---- draw state ---------------------------------------------------------------------------

namespace {
struct PassState {
  const Material* material = nullptr;
  int pass = 0;
};
PassState& CurrentPass() {
  static PassState s;
  return s;
}
Mat4& BuiltinVP() {
  static Mat4 vp(1);
  return vp;
}
}  // namespace

bool Material::SetPass(int pass) const {
  if (!shader_ || pass < 0 || pass >= shader_->passCount()) {
    // Forgets the previous material too, so a DrawMeshNow after a failed SetPass draws nothing
    // instead of using stale state.
    CurrentPass() = {};
    return false;
  }
  // Only the address is kept: the material must outlive the DrawMeshNow calls that follow.
  CurrentPass() = {this, pass};
  return true;
}

TexturePtr DrawCall::Texture(int id) const {
  if (block) {
    if (auto t = block->GetTexture(id)) return t;
  }
  return material ? material->GetTexture(id) : nullptr;
}
const Mat4* DrawCall::Matrix(int id) const {
  if (block) {
    if (const Mat4* m = block->GetMatrixPtr(id)) return m;
  }
  return material ? material->GetMatrixPtr(id) : nullptr;
}
float DrawCall::Float(int id, float fallback) const {
  // Pointers tell "unset" from zero: a block value of 0 still overrides the material's 1.
  if (block) {
    if (const float* f = block->GetFloatPtr(id)) return *f;
  }
  if (material) {
    if (const float* f = material->GetFloatPtr(id)) return *f;
  }
  return fallback;
}
Color DrawCall::ColorOf(int id, const Color& fallback) const {
  if (block) {
    if (const Color* c = block->GetColorPtr(id)) return *c;
  }
  if (material) {
    if (const Color* c = material->GetColorPtr(id)) return *c;
  }
  return fallback;
}

namespace Graphics {

void Clear(bool clearDepth, bool clearColor, const Color& color, float depth) {
  RenderTexture* t = RenderTexture::active().get();
  if (!t) return;
  if (clearColor) t->Fill(color);
  if (clearDepth) std::fill(t->depthBuffer().begin(), t->depthBuffer().end(), depth);
}

void SetViewProjection(const Mat4& vp) { BuiltinVP() = vp; }
const Mat4& ViewProjection() { return BuiltinVP(); }

void DrawMeshNow(const Mesh& mesh, const Mat4& model) {
  RenderTexture* t = RenderTexture::active().get();
  const PassState& ps = CurrentPass();
  if (!t || !ps.material || !ps.material->shader()) return;
  DrawCall call;
  call.target = t;
  call.mesh = &mesh;
  call.model = model;
  call.viewProjection = BuiltinVP();
  call.material = ps.material;
  call.pass = ps.pass;
  ps.material->shader()->Draw(call);
}

void DrawMesh(RenderTexture& target, const Mesh& mesh, const Mat4& model, const Material& material, int pass,
              const MaterialPropertyBlock* block, const Color& tint, const std::vector<Vec3>* positions) {
  if (!material.shader() || pass < 0 || pass >= material.shader()->passCount()) return;
  // Replacement positions must match the mesh one to one, since triangles, uv and colours share
  // their indices; otherwise the mesh's own vertices are drawn.
  if (positions && positions->size() != mesh.vertices.size()) positions = nullptr;
  DrawCall call;
  call.target = &target;
  call.mesh = &mesh;
  call.positions = positions;
  call.model = model;
  call.viewProjection = BuiltinVP();
  call.material = &material;
  call.block = block;
  call.tint = tint;
  call.pass = pass;
  material.shader()->Draw(call);
}

}  // namespace Graphics

// ---- rasteriser support -------------------------------------------------------------------

namespace raster {

// The rasteriser reads this one buffer until its mesh is finished, so a span callback must not
// rasterise another mesh.
std::vector<ScreenVertex>& Scratch() {
  static std::vector<ScreenVertex> s;
  return s;
}

namespace {
bool g_referencePaths = false;
bool g_vectorPaths = true;
}  // namespace
void SetReferencePaths(bool on) { g_referencePaths = on; }
bool ReferencePaths() { return g_referencePaths; }
void SetVectorPaths(bool on) { g_vectorPaths = on; }
bool VectorPaths() { return g_vectorPaths; }

void TransformVertices(const DrawCall& call, const Mat4& mvp, int width, int height, std::vector<ScreenVertex>& out) {
  const Mesh& m = *call.mesh;
  const std::vector<Vec3>& pos = call.positions ? *call.positions : m.vertices;
  const size_t n = pos.size();
  out.resize(n);
  // Attributes count only when there is one per position; otherwise uv is (0, 0) and the colour
  // white.
  const bool hasUV = m.uv.size() == n;
  const bool hasColor = m.colors.size() == n;
  for (size_t i = 0; i < n; ++i) {
    const Vec4 c = mvp * Vec4(pos[i], 1.0f);
    ScreenVertex& s = out[i];
    // Points with w at or below zero, or NaN, have no usable projection. Nothing is clipped:
    // RasterizeSpans skips a triangle with such a vertex.
    s.valid = c.w > 0 && std::isfinite(c.x) && std::isfinite(c.y);
    const float iw = s.valid ? 1.0f / c.w : 0.0f;
    // From -1..1 to pixels: at width 200, x = 0.5 gives (0.25 + 0.5) * 200 = 150. For y the sign
    // flips, so +1 lands on row 0.
    s.x = (c.x * iw * 0.5f + 0.5f) * width;
    s.y = (0.5f - c.y * iw * 0.5f) * height;
    const Vec2 uv = hasUV ? m.uv[i] : Vec2(0);
    const Color col = hasColor ? m.colors[i] : colors::White;
    s.var = {uv.x, uv.y, col.r, col.g, col.b, col.a};
  }
}

}  // namespace raster

// ---- camera maths -------------------------------------------------------------------------

Mat4 OrthographicProjection(float size, float aspect, float nearClip, float farClip) {
  // `size` is half the visible height: size 5 with aspect 2 shows x from -10 to 10 and y from -5
  // to 5.
  return glm::ortho(-size * aspect, size * aspect, -size, size, nearClip, farClip);
}

Mat4 WorldToCameraMatrix(const Mat4& cameraLocalToWorld) {
  // The camera looks along its own +z, and the flip after the inverse gives points ahead a
  // negative view z: 3 units in front becomes -3.
  return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(cameraLocalToWorld);
}

Vec3 ScreenToWorld(const Mat4& viewProjection, const Mat4& cameraLocalToWorld, Vec3 screen, float pixelWidth,
                   float pixelHeight) {
  const float nx = screen.x / pixelWidth * 2.0f - 1.0f;
  const float ny = 1.0f - screen.y / pixelHeight * 2.0f;
  const Mat4 inv = glm::inverse(viewProjection);
  Vec4 w = inv * Vec4(nx, ny, 0.0f, 1.0f);
  w /= w.w;
  // Orthographic: x and y do not depend on depth; put the point `screen.z` in front of the camera.
  const Vec3 camPos = Vec3(cameraLocalToWorld[3]);
  const Vec3 forward = glm::normalize(Vec3(cameraLocalToWorld[2]));
  // The dot product first moves the point onto the camera's plane. With the camera at z = -10
  // facing +z and the point at z = 0, it is -10; adding a screen.z of 5 moves the point by -5, to
  // z = -5.
  const Vec3 onPlane = Vec3(w) + forward * (glm::dot(camPos - Vec3(w), forward) + screen.z);
  return onPlane;
}

Vec3 WorldToScreen(const Mat4& viewProjection, Vec3 world, float pixelWidth, float pixelHeight) {
  Vec4 c = viewProjection * Vec4(world, 1.0f);
  if (c.w != 0) c /= c.w;
  // The z returned is projected depth, not the distance in front of the camera that ScreenToWorld
  // expects.
  return Vec3((c.x * 0.5f + 0.5f) * pixelWidth, (0.5f - c.y * 0.5f) * pixelHeight, c.z);
}

}  // namespace qv
