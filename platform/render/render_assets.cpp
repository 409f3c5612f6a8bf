// Rendering assets in content and the renderer components by name.
//   texture:  a PNG file
//   sprite:   a PNG file (100 pixels per unit, centred pivot) or a JSON file
//             {"texture": "a.png", "pixelsPerUnit": 100, "pivot": [0.5, 0.5],
//              "rect": [x, y, w, h] (pixels, y up), "grid": [cols, rows]}
//   material: {"shader": "Sprites/Default", "textures": {"_MainTex": "a.png"},
//              "floats": {"_EraseEdge": 1}, "colors": {"_Color": [1, 1, 1, 1]}}
//   mesh:     {"vertices": [[x, y, z], ...], "uv": [[u, v], ...], "triangles": [0, 1, 2, ...]}
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/render/image.h"
#include "platform/render/render_scene.h"

namespace qv {
namespace {

// The files as written; the loaders check what a field list cannot (required members, ranges).
struct SpriteFile {
  TexturePtr texture;
  float pixelsPerUnit = 100;
  Vec2 pivot{0.5f};
  std::optional<std::array<float, 4>> rect;
  std::optional<std::array<int, 2>> grid;
  void Reflect(FieldVisitor& v) {
    v("texture", texture);
    v("pixelsPerUnit", pixelsPerUnit);
    v("pivot", pivot);
    v("rect", rect);
    v("grid", grid);
  }
};

struct MaterialFile {
  std::string shader;
  std::vector<std::pair<std::string, TexturePtr>> textures;
  std::vector<std::pair<std::string, float>> floats;
  std::vector<std::pair<std::string, std::array<float, 4>>> colors;
  void Reflect(FieldVisitor& v) {
    v("shader", shader);
    v("textures", textures);
    v("floats", floats);
    v("colors", colors);
  }
};

struct MeshFile {
  std::optional<std::vector<std::array<float, 3>>> vertices;
  std::vector<std::array<float, 2>> uv;
  std::optional<std::vector<uint32_t>> triangles;
  void Reflect(FieldVisitor& v) {
    v("vertices", vertices);
    v("uv", uv);
    v("triangles", triangles);
  }
};

// Grids beyond this are no sprite anyone draws; the bound keeps the vertex count sane.
constexpr int kMaxGridSide = 256;

bool EndsWith(const std::string& s, const char* suffix) {
  const std::string x(suffix);
  return s.size() >= x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0;
}

[[noreturn]] void Bad(const std::string& rel, const char* kind, const std::string& what) {
  throw ContentError(rel + ": " + kind + ": " + what);
}

const bool registered = [] {
  Assets::RegisterLoader<Texture>([](const std::string& rel, const std::string& full) {
    TexturePtr t = LoadPng(full);
    if (!t) throw ContentError(rel + ": not a readable image");
    t->name = rel;
    return t;
  });

  Assets::RegisterLoader<Sprite>([](const std::string& rel, const std::string&) -> SpritePtr {
    if (!EndsWith(rel, ".json")) {
      TexturePtr t = Assets::Load<Texture>(rel);
      auto s = Sprite::Create(t, Rect{0, 0, float(t->width()), float(t->height())});
      s->name = rel;
      return s;
    }
    SpriteFile f;
    ReadContentFile(rel, "sprite", f);
    if (!f.texture) Bad(rel, "sprite", "field 'texture': a texture path is required");
    if (!(f.pixelsPerUnit > 0)) Bad(rel, "sprite", "field 'pixelsPerUnit': must be positive");
    Rect r{0, 0, float(f.texture->width()), float(f.texture->height())};
    if (f.rect) r = Rect{(*f.rect)[0], (*f.rect)[1], (*f.rect)[2], (*f.rect)[3]};
    auto s = Sprite::Create(f.texture, r, f.pivot, f.pixelsPerUnit);
    if (f.grid) {
      const auto [cols, rows] = *f.grid;
      if (cols < 1 || rows < 1 || cols > kMaxGridSide || rows > kMaxGridSide)
        Bad(rel, "sprite", "field 'grid': columns and rows must be 1.." + std::to_string(kMaxGridSide));
      s->MakeGrid(cols, rows);
    }
    s->name = rel;
    return s;
  });

  Assets::RegisterLoader<Material>([](const std::string& rel, const std::string&) {
    MaterialFile f;
    ReadContentFile(rel, "material", f);
    if (f.shader.empty()) Bad(rel, "material", "field 'shader': a shader name is required");
    if (!Shader::Find(f.shader)) Bad(rel, "material", "field 'shader': no shader named '" + f.shader + "'");
    auto m = Material::Create(f.shader);
    m->name = rel;
    for (auto& [k, t] : f.textures) {
      if (!t) Bad(rel, "material", "field 'textures': '" + k + "': a texture path is required");
      m->SetTexture(k, t);
    }
    for (auto& [k, x] : f.floats) m->SetFloat(k, x);
    for (auto& [k, c] : f.colors) m->SetColor(k, Color(c[0], c[1], c[2], c[3]));
    return m;
  });

  Assets::RegisterLoader<Mesh>([](const std::string& rel, const std::string&) {
    MeshFile f;
    ReadContentFile(rel, "mesh", f);
    if (!f.vertices) Bad(rel, "mesh", "field 'vertices': required");
    if (!f.triangles) Bad(rel, "mesh", "field 'triangles': required");
    auto m = std::make_shared<Mesh>();
    m->name = rel;
    for (auto& v : *f.vertices) m->vertices.emplace_back(v[0], v[1], v[2]);
    for (auto& v : f.uv) m->uv.emplace_back(v[0], v[1]);
    for (uint32_t t : *f.triangles)
      if (t >= m->vertices.size()) Bad(rel, "mesh", "field 'triangles': index " + std::to_string(t) + " beyond the vertices");
    m->SetTriangles(std::span<const uint32_t>(*f.triangles));
    return m;
  });
  return true;
}();

}  // namespace

QV_REGISTER_COMPONENT(SpriteRenderer)
QV_REGISTER_COMPONENT(MeshFilter)
QV_REGISTER_COMPONENT(MeshRenderer)
QV_REGISTER_COMPONENT(Camera)

}  // namespace qv
