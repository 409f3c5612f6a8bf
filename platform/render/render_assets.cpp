// Rendering assets in content and the renderer components by name.
//   texture:  a PNG file
//   sprite:   a PNG file (100 pixels per unit, centred pivot) or a JSON file
//             {"texture": "a.png", "pixelsPerUnit": 100, "pivot": [0.5, 0.5],
//              "rect": [x, y, w, h] (pixels, y up), "grid": [cols, rows]}
//   material: {"shader": "Sprites/Default", "textures": {"_MainTex": "a.png"},
//              "floats": {"_EraseEdge": 1}, "colors": {"_Color": [1, 1, 1, 1]}}
//   mesh:     {"vertices": [[x, y, z], ...], "uv": [[u, v], ...], "triangles": [0, 1, 2, ...]}
#include <fstream>
#include <sstream>

#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/render/image.h"
#include "platform/render/render_scene.h"

namespace qv {
namespace {

Json ReadJson(const std::string& rel, const std::string& full) {
  std::ifstream in(full, std::ios::binary);
  if (!in) throw ContentError(rel + ": file not found");
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    return Json::parse(ss.str());
  } catch (const Json::parse_error& e) {
    throw ContentError(rel + ": malformed JSON: " + e.what());
  }
}

bool EndsWith(const std::string& s, const char* suffix) {
  const std::string x(suffix);
  return s.size() >= x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0;
}

float Num(const Json& j, const char* key, float fallback, const std::string& rel) {
  if (!j.contains(key)) return fallback;
  if (!j[key].is_number()) throw ContentError(rel + ": '" + key + "' is not a number");
  return j[key].get<float>();
}

std::vector<float> Nums(const Json& j, const char* key, size_t n, const std::string& rel) {
  const Json& a = j[key];
  if (!a.is_array() || a.size() != n) throw ContentError(rel + ": '" + key + "' must be " + std::to_string(n) + " numbers");
  std::vector<float> out;
  for (const Json& x : a) {
    if (!x.is_number()) throw ContentError(rel + ": '" + key + "' must be numbers");
    out.push_back(x.get<float>());
  }
  return out;
}

const bool registered = [] {
  Assets::RegisterLoader<Texture>([](const std::string& rel, const std::string& full) {
    TexturePtr t = LoadPng(full);
    if (!t) throw ContentError(rel + ": not a readable image");
    t->name = rel;
    return t;
  });

  Assets::RegisterLoader<Sprite>([](const std::string& rel, const std::string& full) -> SpritePtr {
    if (!EndsWith(rel, ".json")) {
      TexturePtr t = Assets::Load<Texture>(rel);
      auto s = Sprite::Create(t, Rect{0, 0, float(t->width()), float(t->height())});
      s->name = rel;
      return s;
    }
    const Json j = ReadJson(rel, full);
    if (!j.contains("texture") || !j["texture"].is_string()) throw ContentError(rel + ": 'texture' path missing");
    TexturePtr t = Assets::Load<Texture>(j["texture"].get<std::string>());
    Rect r{0, 0, float(t->width()), float(t->height())};
    if (j.contains("rect")) {
      auto v = Nums(j, "rect", 4, rel);
      r = Rect{v[0], v[1], v[2], v[3]};
    }
    Vec2 pivot(0.5f);
    if (j.contains("pivot")) {
      auto v = Nums(j, "pivot", 2, rel);
      pivot = Vec2(v[0], v[1]);
    }
    const float ppu = Num(j, "pixelsPerUnit", 100, rel);
    if (!(ppu > 0)) throw ContentError(rel + ": 'pixelsPerUnit' must be positive");
    auto s = Sprite::Create(t, r, pivot, ppu);
    if (j.contains("grid")) {
      auto g = Nums(j, "grid", 2, rel);
      s->MakeGrid(static_cast<int>(g[0]), static_cast<int>(g[1]));
    }
    s->name = rel;
    return s;
  });

  Assets::RegisterLoader<Material>([](const std::string& rel, const std::string& full) {
    const Json j = ReadJson(rel, full);
    if (!j.contains("shader") || !j["shader"].is_string()) throw ContentError(rel + ": 'shader' name missing");
    const std::string shader = j["shader"].get<std::string>();
    if (!Shader::Find(shader)) throw ContentError(rel + ": no shader named '" + shader + "'");
    auto m = Material::Create(shader);
    m->name = rel;
    if (j.contains("textures"))
      for (auto& [k, v] : j["textures"].items()) {
        if (!v.is_string()) throw ContentError(rel + ": texture '" + k + "' is not a path");
        m->SetTexture(k, Assets::Load<Texture>(v.get<std::string>()));
      }
    if (j.contains("floats"))
      for (auto& [k, v] : j["floats"].items()) {
        if (!v.is_number()) throw ContentError(rel + ": float '" + k + "' is not a number");
        m->SetFloat(k, v.get<float>());
      }
    if (j.contains("colors"))
      for (auto& [k, v] : j["colors"].items()) {
        if (!v.is_array() || v.size() != 4) throw ContentError(rel + ": colour '" + k + "' must be 4 numbers");
        m->SetColor(k, Color(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()));
      }
    return m;
  });

  Assets::RegisterLoader<Mesh>([](const std::string& rel, const std::string& full) {
    const Json j = ReadJson(rel, full);
    auto m = std::make_shared<Mesh>();
    m->name = rel;
    try {
      for (const Json& v : j.at("vertices")) m->vertices.emplace_back(v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>());
      if (j.contains("uv"))
        for (const Json& v : j["uv"]) m->uv.emplace_back(v.at(0).get<float>(), v.at(1).get<float>());
      std::vector<uint32_t> tris;
      for (const Json& t : j.at("triangles")) tris.push_back(t.get<uint32_t>());
      for (uint32_t t : tris)
        if (t >= m->vertices.size()) throw ContentError(rel + ": triangle index beyond the vertices");
      m->SetTriangles(std::span<const uint32_t>(tris));
    } catch (const Json::exception& e) {
      throw ContentError(rel + ": malformed mesh: " + e.what());
    }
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
