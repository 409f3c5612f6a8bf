// Level subscenes fetched from the page's server when a level first needs them. web.sh packs
// each subscene's files into one file (the files one after another) and lists every pack in a
// manifest with its files and their sizes. A pack that has arrived whole is written into the
// in-memory file system at its files' paths; from then on they are ready.
#include <emscripten.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/web/browser.h"

namespace qv {
namespace {

// A pack's state in the page: 0 on its way, 1 arrived whole (its bytes in the module's memory,
// taken with qv_pack_take), 2 failed (qv_pack_error). A pack is given up after `stallMs`
// without a byte, so a server that stops answering does not leave the game waiting for ever.
EM_JS(void, qv_pack_fetch, (int id, const char* url, double expected, double stallMs), {
  const pack = {received: 0, state: 0, data: 0, error: "", start: performance.now(), ms: 0};
  (Module.qvPacks = Module.qvPacks || {})[id] = pack;
  const controller = new AbortController();
  let timer = 0;
  const stall = () => {
    clearTimeout(timer);
    timer = setTimeout(() => controller.abort(), stallMs);
  };
  const fail = (e) => {
    clearTimeout(timer);
    pack.error = e && e.name == 'AbortError' ? 'no data for ' + stallMs / 1000 + ' s' : String(e && e.message || e);
    pack.state = 2;
  };
  stall();
  fetch(UTF8ToString(url), {signal: controller.signal, credentials: 'same-origin'}).then((response) => {
    if (!response.ok) throw new Error('HTTP ' + response.status);
    const reader = response.body.getReader();
    const chunks = [];
    const pump = () => reader.read().then((part) => {
      if (part.done) {
        clearTimeout(timer);
        if (pack.received != expected) throw new Error('cut short: ' + pack.received + ' of ' + expected + ' bytes');
        const data = _malloc(Math.max(expected, 1));
        let at = data;
        for (const chunk of chunks) {
          HEAPU8.set(chunk, at);
          at += chunk.length;
        }
        pack.data = data;
        pack.ms = performance.now() - pack.start;
        pack.state = 1;
        return;
      }
      chunks.push(part.value);
      pack.received += part.value.length;
      if (pack.received > expected) {
        reader.cancel();
        throw new Error('longer than the ' + expected + ' bytes listed');
      }
      stall();
      return pump();
    });
    return pump();
  }).catch(fail);
});
EM_JS(int, qv_pack_state, (int id), { return Module.qvPacks[id].state; });
EM_JS(double, qv_pack_received, (int id), { return Module.qvPacks[id].received; });
// Milliseconds from the request to the last byte of a pack that has arrived.
EM_JS(double, qv_pack_ms, (int id), { return Module.qvPacks[id].ms; });
EM_JS(char*, qv_pack_take, (int id), {
  const data = Module.qvPacks[id].data;
  delete Module.qvPacks[id];
  return data;
});
EM_JS(char*, qv_pack_error, (int id), {
  const error = allocateUTF8(Module.qvPacks[id].error);
  delete Module.qvPacks[id];
  return error;
});

constexpr double kStallMs = 20000;

struct PackFile {
  std::string path;
  std::uint64_t bytes = 0;
};

struct Pack {
  std::string url;
  std::vector<PackFile> files;
  ContentFetch fetch;
  int id = 0;  // of the fetch under way
};

// A file the manifest lists must stay inside the content folder.
bool InsideContent(const std::string& path) {
  if (path.empty() || path.front() == '/') return false;
  for (const auto& part : std::filesystem::path(path))
    if (part == "..") return false;
  return true;
}

class FetchedContent : public ContentSource {
 public:
  explicit FetchedContent(const std::string& manifest) {
    const Json j = ReadContentJson(manifest);
    try {
      for (const Json& p : j.at("packs")) {
        Pack pack;
        pack.url = p.at("url").get<std::string>();
        pack.fetch.state = ContentFetch::State::Away;
        pack.fetch.total = p.at("bytes").get<std::uint64_t>();
        std::uint64_t sum = 0;
        for (const Json& f : p.at("files")) {
          PackFile file{f.at("path").get<std::string>(), f.at("bytes").get<std::uint64_t>()};
          if (!InsideContent(file.path)) throw ContentError(manifest + ": " + pack.url + ": path '" + file.path + "' leaves the content folder");
          sum += file.bytes;
          packOf_[file.path] = packs_.size();
          pack.files.push_back(std::move(file));
        }
        if (sum != pack.fetch.total)
          throw ContentError(manifest + ": " + pack.url + ": its files add up to " + std::to_string(sum) + " bytes, not " +
                             std::to_string(pack.fetch.total));
        packs_.push_back(std::move(pack));
      }
    } catch (const Json::exception& e) {
      throw ContentError(manifest + ": " + e.what());
    }
    log::Info("{}: {} level packs fetched when first needed", manifest, packs_.size());
  }

  ContentFetch Status(const std::string& relativePath) override {
    Pack* pack = Find(relativePath);
    if (!pack) return {};
    Poll(*pack);
    return pack->fetch;
  }

  void Request(const std::string& relativePath) override {
    Pack* pack = Find(relativePath);
    if (!pack) return;
    Poll(*pack);
    const ContentFetch::State s = pack->fetch.state;
    if (s != ContentFetch::State::Away && s != ContentFetch::State::Failed) return;
    static int nextId = 1;
    pack->id = nextId++;
    pack->fetch.state = ContentFetch::State::Fetching;
    pack->fetch.received = 0;
    pack->fetch.error.clear();
    qv_pack_fetch(pack->id, pack->url.c_str(), static_cast<double>(pack->fetch.total), kStallMs);
  }

 private:
  Pack* Find(const std::string& path) {
    auto it = packOf_.find(path);
    return it == packOf_.end() ? nullptr : &packs_[it->second];
  }

  void Poll(Pack& pack) {
    if (pack.fetch.state != ContentFetch::State::Fetching) return;
    pack.fetch.received = static_cast<std::uint64_t>(qv_pack_received(pack.id));
    const int state = qv_pack_state(pack.id);
    if (state == 0) return;
    if (state == 1) {
      const double ms = qv_pack_ms(pack.id);
      char* data = qv_pack_take(pack.id);
      Install(pack, data, ms);
      std::free(data);
    } else {
      char* error = qv_pack_error(pack.id);
      Fail(pack, error ? error : "unknown error");
      std::free(error);
    }
  }

  // The files written, then ready: a level never sees half a pack.
  void Install(Pack& pack, const char* data, double ms) {
    std::uint64_t at = 0;
    for (const PackFile& f : pack.files) {
      const std::filesystem::path path = Assets::FullPath(f.path);
      std::error_code ec;
      std::filesystem::create_directories(path.parent_path(), ec);
      std::ofstream out(path, std::ios::binary);
      out.write(data + at, static_cast<std::streamsize>(f.bytes));
      if (!out) return Fail(pack, "could not write " + f.path);
      at += f.bytes;
    }
    pack.fetch = ContentFetch{};
    log::Info("{} arrived: {} files, {:.1f} MB in {:.0f} ms", pack.url, pack.files.size(),
              static_cast<double>(at) / (1024.0 * 1024.0), ms);
  }

  void Fail(Pack& pack, const std::string& why) {
    pack.fetch.state = ContentFetch::State::Failed;
    pack.fetch.error = why;
    log::Warning("{} could not be fetched: {}", pack.url, why);
  }

  std::vector<Pack> packs_;
  std::map<std::string, size_t> packOf_;
};

}  // namespace

std::unique_ptr<ContentSource> MakeFetchedContent(const std::string& manifest) {
  std::error_code ec;
  if (!std::filesystem::exists(Assets::FullPath(manifest), ec)) {
    log::Info("No {}: every content file is in the page", manifest);
    return std::make_unique<DiskContentSource>();
  }
  return std::make_unique<FetchedContent>(manifest);
}

}  // namespace qv
