#pragma once
// The decompressors that an MPQ sector's compression mask names, plus deflate for writing.
// Every decoder reads only inside its input span and writes only inside its output span;
// corrupt input ends in a failure, never in a read or write outside a buffer.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vantor::mpq {

// PKWARE Data Compression Library "implode" format: a two-byte header (literal mode 0 binary /
// 1 ASCII, dictionary size bits 4/5/6 for 1024/2048/4096), then a bit stream of literals and
// (length, distance) copies ending with the end-of-stream length code. Returns the number of
// bytes written, or nothing when the data are corrupt or would not fit into `out`.
std::optional<size_t> Explode(std::span<const uint8_t> in, std::span<uint8_t> out);

// The MPQ adaptive Huffman coding (mask 0x01). Returns the number of bytes written or nothing.
std::optional<size_t> HuffmanDecompress(std::span<const uint8_t> in, std::span<uint8_t> out);

// The MPQ IMA ADPCM audio coding (mask 0x40 mono, 0x80 stereo). Returns bytes written or nothing.
std::optional<size_t> AdpcmDecompress(std::span<const uint8_t> in, std::span<uint8_t> out, int channels);

// zlib inflate of a whole stream; returns bytes written or nothing when the stream is corrupt,
// does not end, or does not fit.
std::optional<size_t> Inflate(std::span<const uint8_t> in, std::span<uint8_t> out);

// zlib deflate at the default level into at most `room` bytes; nothing when it does not fit.
std::optional<std::vector<uint8_t>> Deflate(std::span<const uint8_t> in, size_t room);

// Mask-byte decompression of one stored block into exactly out.size() bytes (see the codes in
// mpq.h): 0 on success with the number of bytes produced in `produced`, or an error code.
int DecompressMasked(std::span<const uint8_t> stored, std::span<uint8_t> out, size_t& produced);

// Compresses one sector for writing: the stored form (mask byte + deflate data) or the plain
// bytes when they are 32 bytes or fewer or when deflate does not gain at least two bytes.
void CompressSector(std::span<const uint8_t> plain, std::vector<uint8_t>& stored);

}  // namespace vantor::mpq
