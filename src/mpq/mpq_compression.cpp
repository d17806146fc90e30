#include <zlib.h>

#include <cstring>

#include "core/inflater.h"
#include "mpq/mpq.h"
#include "mpq/mpq_codecs.h"

namespace vantor::mpq {

std::optional<size_t> Inflate(std::span<const uint8_t> in, std::span<uint8_t> out) {
  // One inflater per thread keeps its state from sector to sector; archives are read on many
  // threads at once (one MpqLibrary each), so it cannot belong to one of them.
  thread_local Inflater inflater;
  InflateResult r = inflater.inflate(in, out);
  // Some map tools encrypt the last partial word of a sector differently, which damages only
  // the stream's Adler-32 trailer: the data before it are complete and are taken.
  if (!r.streamEnded) return std::nullopt;
  return r.produced;
}

std::optional<std::vector<uint8_t>> Deflate(std::span<const uint8_t> in, size_t room) {
  std::vector<uint8_t> out(room);
  z_stream z{};
  if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) return std::nullopt;
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  int rc = deflate(&z, Z_FINISH);
  size_t produced = out.size() - z.avail_out;
  deflateEnd(&z);
  if (rc != Z_STREAM_END) return std::nullopt;
  out.resize(produced);
  return out;
}

int DecompressMasked(std::span<const uint8_t> stored, std::span<uint8_t> out, size_t& produced) {
  produced = 0;
  if (stored.size() == out.size()) {
    if (!out.empty()) std::memcpy(out.data(), stored.data(), out.size());
    produced = out.size();
    return kMpqOk;
  }
  if (stored.empty()) return kMpqBadCompression;
  uint8_t mask = stored[0];
  if (mask & ~(0x08 | 0x02 | 0x01 | 0x80 | 0x40)) return kMpqBadCompression;
  std::span<const uint8_t> data = stored.subspan(1);
  if (mask == 0) {
    if (data.size() > out.size()) return kMpqBadCompression;
    if (!data.empty()) std::memcpy(out.data(), data.data(), data.size());
    produced = data.size();
    return kMpqOk;
  }
  // Methods run in a fixed order, each on the previous one's output; intermediate results
  // are never larger than the final size.
  static constexpr uint8_t kOrder[] = {0x08, 0x02, 0x01, 0x80, 0x40};
  int remaining = 0;
  for (uint8_t m : kOrder)
    if (mask & m) ++remaining;
  std::vector<uint8_t> current(data.begin(), data.end());
  std::vector<uint8_t> next;
  for (uint8_t m : kOrder) {
    if (!(mask & m)) continue;
    --remaining;
    std::span<uint8_t> target = out;
    if (remaining > 0) {
      next.resize(out.size());
      target = next;
    }
    std::optional<size_t> n;
    switch (m) {
      case 0x08:
        n = Explode(current, target);
        break;
      case 0x02:
        n = Inflate(current, target);
        if (n && remaining == 0 && *n != out.size()) n.reset();
        break;
      case 0x01:
        n = HuffmanDecompress(current, target);
        break;
      case 0x80:
        n = AdpcmDecompress(current, target, 2);
        break;
      case 0x40:
        n = AdpcmDecompress(current, target, 1);
        break;
    }
    if (!n) return kMpqBadCompression;
    if (remaining > 0) {
      next.resize(*n);
      current.swap(next);
    } else {
      produced = *n;
    }
  }
  return kMpqOk;
}

void CompressSector(std::span<const uint8_t> plain, std::vector<uint8_t>& stored) {
  stored.clear();
  if (plain.size() > 32) {
    auto packed = Deflate(plain, plain.size() - 1);
    if (packed && packed->size() < plain.size() && packed->size() + 1 < plain.size()) {
      stored.reserve(packed->size() + 1);
      stored.push_back(0x02);
      stored.insert(stored.end(), packed->begin(), packed->end());
      return;
    }
  }
  stored.assign(plain.begin(), plain.end());
}

}  // namespace vantor::mpq
