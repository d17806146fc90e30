// MPQ ADPCM: IMA ADPCM as the game's sound files use it. The stream starts with a zero byte, a
// bit shift, and one 16-bit start sample per channel; then one byte per code. Codes below 0x80
// carry a sign bit (0x40) and six magnitude bits; codes with 0x80 set are controls: 0x80 repeats
// the last sample and lowers the step, 0x81 raises the step by 8, 0x82 does nothing, the others
// lower the step by 8. Stereo samples alternate between the channels; controls other than 0x80
// do not consume a channel turn.

#include "mpq/mpq_codecs.h"

namespace vantor::mpq {
namespace {

constexpr int16_t kStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// How a code moves the step index, by its five low bits (the sign bit 0x40 plays no part).
constexpr int8_t kIndexStep[32] = {-1, 0, -1, 4, -1, 2, -1, 6, -1, 1, -1, 5, -1, 3, -1, 7,
                                   -1, 1, -1, 5, -1, 3, -1, 7, -1, 2, -1, 4, -1, 6, -1, 8};

class SampleOutput {
 public:
  explicit SampleOutput(std::span<uint8_t> out) : out_(out) {}
  bool put(int sample) {
    if (out_.size() - pos_ < 2) return false;
    out_[pos_++] = static_cast<uint8_t>(sample & 0xFF);
    out_[pos_++] = static_cast<uint8_t>((sample >> 8) & 0xFF);
    return true;
  }
  size_t size() const { return pos_; }

 private:
  std::span<uint8_t> out_;
  size_t pos_ = 0;
};

}  // namespace

std::optional<size_t> AdpcmDecompress(std::span<const uint8_t> in, std::span<uint8_t> out, int channels) {
  if (channels != 1 && channels != 2) return std::nullopt;
  size_t pos = 0;
  if (in.size() < 2 + 2 * static_cast<size_t>(channels)) return std::nullopt;
  pos++;  // reserved
  int shift = in[pos++];
  if (shift > 15) return std::nullopt;
  int predicted[2] = {0, 0};
  int stepIndex[2] = {44, 44};
  SampleOutput output(out);
  for (int c = 0; c < channels; ++c) {
    predicted[c] = static_cast<int16_t>(in[pos] | (in[pos + 1] << 8));
    pos += 2;
    if (!output.put(predicted[c])) return std::nullopt;
  }
  int channel = channels - 1;
  while (pos < in.size()) {
    uint8_t code = in[pos++];
    if (channels == 2) channel ^= 1;
    if (code & 0x80) {
      switch (code & 0x7F) {
        case 0:
          if (stepIndex[channel] > 0) stepIndex[channel]--;
          if (!output.put(predicted[channel])) return std::nullopt;
          break;
        case 1:
          stepIndex[channel] += 8;
          if (stepIndex[channel] > 88) stepIndex[channel] = 88;
          if (channels == 2) channel ^= 1;
          break;
        case 2:
          if (channels == 2) channel ^= 1;
          break;
        default:
          stepIndex[channel] -= 8;
          if (stepIndex[channel] < 0) stepIndex[channel] = 0;
          if (channels == 2) channel ^= 1;
          break;
      }
      continue;
    }
    int step = kStepTable[stepIndex[channel]];
    int difference = step >> shift;
    for (int bit = 0; bit < 6; ++bit)
      if (code & (1 << bit)) difference += step >> bit;
    int sample = predicted[channel];
    if (code & 0x40) {
      sample -= difference;
      if (sample < -32768) sample = -32768;
    } else {
      sample += difference;
      if (sample > 32767) sample = 32767;
    }
    predicted[channel] = sample;
    if (!output.put(sample)) return std::nullopt;
    stepIndex[channel] += kIndexStep[code & 0x1F];
    if (stepIndex[channel] < 0) stepIndex[channel] = 0;
    if (stepIndex[channel] > 88) stepIndex[channel] = 88;
  }
  return output.size();
}

// The MPQ adaptive Huffman coding starts every stream from one of nine fixed symbol-weight
// tables chosen by the stream's first byte. Vantor ships no copy of those tables, and no file
// the program reads uses this method (it appears only in the game's sound files), so a block
// that names it is reported as an unsupported compression.
std::optional<size_t> HuffmanDecompress(std::span<const uint8_t>, std::span<uint8_t>) { return std::nullopt; }

}  // namespace vantor::mpq
