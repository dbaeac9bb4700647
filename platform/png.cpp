// 8-bit indexed PNG (colour type 3) writing and reading, enough for the
// editor's screenshots and for tests that look at them.
#include "platform/png.h"

#if !defined(POSE_NO_ZLIB)
#include <zlib.h>
#endif

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/read_file.h"
#include "platform/write_file.h"

namespace {

// unique_ptr runs its deleter only on a non-null pointer, so a failed open never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

constexpr std::array<uint8_t, 8> SIGNATURE = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// With four channels the raw data stays within 8192 * (4 * 8192 + 1) = 268443648 bytes, which fits
// a 32-bit size.
constexpr int MAX_SIDE = 8192;                // plenty for a 320 x 200 screen and its tests
constexpr long MAX_FILE = 64L * 1024 * 1024;  // bound on what the reader will take in

// Most significant byte first, as PNG's numbers and the zlib trailer need: 320 goes out as 00 00
// 01 40.
void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

uint32_t get_u32(const uint8_t* p) {
    // Each byte is widened before its shift; as a plain int, a first byte of 0x80 or more would
    // not fit after moving up 24 bits.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

#if defined(POSE_NO_ZLIB)
// The web build has no zlib (nothing may be downloaded to build it): its
// pictures are stored uncompressed in deflate's stored blocks, which every PNG
// reader takes.
constexpr std::array<uint32_t, 256> CRC_TABLE = [] {
    // Entry n is byte n taken through eight one-bit steps of the reflected CRC-32 polynomial, so
    // chunk_crc needs one look-up per byte.
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[n] = c;
    }
    return t;
}();

uint32_t chunk_crc(const uint8_t* p, size_t n) {
    // Starting from all ones makes leading zero bytes count; the flip at the end is part of the
    // same standard, and readers compare the flipped value.
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) c = CRC_TABLE[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// A zlib stream of stored blocks (at most 65535 bytes each) and its Adler-32.
bool pack(const std::vector<uint8_t>& raw, std::vector<uint8_t>& packed) {
    constexpr size_t MOST = 65535;
    // The zlib header: read as one number the two bytes must divide by 31, and 0x7801 = 30721 = 31
    // * 991.
    packed = {0x78, 0x01};
    size_t at = 0;
    // The body runs at least once, so even empty input gets the final block a stream must have. A
    // 320 x 200 RGB picture has 961 * 200 = 192200 raw bytes and takes three blocks: 65535, 65535
    // and 61130.
    do {
        size_t n = std::min(MOST, raw.size() - at);
        bool last = at + n == raw.size();
        // Final flag, length, then the length's complement, both low byte first, unlike put_u32.
        // For n = 64200 (0xFAC8) the four length bytes are C8 FA 37 05.
        packed.insert(packed.end(),
                      {uint8_t(last ? 1 : 0), uint8_t(n), uint8_t(n >> 8), uint8_t(~n), uint8_t(~n >> 8)});
        packed.insert(packed.end(), raw.begin() + long(at), raw.begin() + long(at + n));
        at += n;
    } while (at < raw.size());
    // Adler-32 runs over the unpacked bytes. The modulus keeps both sums below 65536, so they
    // share one 32-bit word without overlapping.
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    put_u32(packed, (b << 16) | a);
    return true;
}
#else
uint32_t chunk_crc(const uint8_t* p, size_t n) { return uint32_t(crc32(0L, p, uInt(n))); }

bool pack(const std::vector<uint8_t>& raw, std::vector<uint8_t>& packed) {
    // compressBound gives the worst case, so the buffer cannot prove too small. packed_size goes
    // in as the room there is and comes back as the bytes used, to which the vector is then cut.
    uLongf packed_size = compressBound(uLong(raw.size()));
    packed.resize(packed_size);
    if (compress2(packed.data(), &packed_size, raw.data(), uLong(raw.size()), Z_BEST_SPEED) != Z_OK) return false;
    packed.resize(packed_size);
    return true;
}
#endif

void put_chunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size) {
    put_u32(out, uint32_t(size));
    // An index and not a pointer, since the inserts below may move the buffer. The length field
    // counts the data alone, while the checksum covers type and data but not the length.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    put_u32(out, chunk_crc(out.data() + start, size + 4));
}

// Picks whichever of left (a), above (b) and upper left (c) lies nearest to a + b - c. With 50,
// 60, 40 the estimate is 70, the distances are 20, 10, 30, and b wins. Ties must go to a, then b,
// as the PNG standard has it, or the decoded bytes drift from what the writer meant.
int paeth(int a, int b, int c) {
    int p = a + b - c;
    int pa = p > a ? p - a : a - p;
    int pb = p > b ? p - b : b - p;
    int pc = p > c ? p - c : c - p;
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

}  // namespace

void expand_palette(const uint8_t* palette6, uint8_t* palette_rgb8) {
    for (int i = 0; i < 768; ++i) {
        uint8_t v = palette6[i] & 63;
        // Repeating the top two bits at the bottom stretches the range to its full width: 63
        // becomes 255, 32 becomes 130 and 0 stays 0.
        palette_rgb8[i] = uint8_t((v << 2) | (v >> 4));
    }
}

namespace {

// The whole file: signature, header, optional palette, one compressed data
// chunk and the end chunk.
bool encode(int width, int height, int channels, uint8_t colour_type, const uint8_t* pixels,
            const uint8_t* palette_rgb8, std::vector<uint8_t>& out) {
    // Must come before the casts to size_t below, where a negative side would turn into a huge
    // one.
    if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE) return false;

    const size_t row_bytes = size_t(width) * size_t(channels);
    std::vector<uint8_t> raw;
    raw.reserve((row_bytes + 1) * size_t(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // filter: none
        const uint8_t* row = pixels + size_t(y) * row_bytes;
        raw.insert(raw.end(), row, row + row_bytes);
    }
    std::vector<uint8_t> packed;
    if (!pack(raw, packed)) return false;

    // out is first touched here, so a refused size or a failed pack leaves the caller's bytes as
    // they were.
    out.assign(SIGNATURE.begin(), SIGNATURE.end());
    std::vector<uint8_t> ihdr;
    put_u32(ihdr, uint32_t(width));
    put_u32(ihdr, uint32_t(height));
    ihdr.insert(ihdr.end(), {8, colour_type, 0, 0, 0});  // depth 8, deflate, no filter set, no interlace
    put_chunk(out, "IHDR", ihdr.data(), ihdr.size());
    // The palette has to stand before the image data; only the indexed form passes one.
    if (palette_rgb8) put_chunk(out, "PLTE", palette_rgb8, 768);
    put_chunk(out, "IDAT", packed.data(), packed.size());
    put_chunk(out, "IEND", nullptr, 0);
    return true;
}

}  // namespace

bool encode_png_indexed(int width, int height, const uint8_t* pixels, const uint8_t* palette_rgb8,
                        std::vector<uint8_t>& out) {
    return encode(width, height, 1, 3, pixels, palette_rgb8, out);
}

bool encode_png_rgb(int width, int height, const uint8_t* rgb, std::vector<uint8_t>& out) {
    return encode(width, height, 3, 2, rgb, nullptr, out);
}

bool encode_png_rgba(int width, int height, const uint8_t* rgba, std::vector<uint8_t>& out) {
    return encode(width, height, 4, 6, rgba, nullptr, out);
}

bool write_png_indexed(const std::string& path, int width, int height, const uint8_t* pixels,
                       const uint8_t* palette_rgb8) {
    std::vector<uint8_t> out;
    if (!encode_png_indexed(width, height, pixels, palette_rgb8, out)) return false;
    return write_output(path.c_str(), out.data(), out.size()) == SaveResult::saved;
}

namespace {

// Reads an 8-bit PNG of the one colour type asked for (3 indexed, 2 RGB).
bool decode(const std::string& path, uint8_t colour_type, int channels, int& width_out, int& height_out,
            std::vector<uint8_t>& pixels_out, std::vector<uint8_t>& palette_out) {
    File f(open_for_reading(path.c_str()));
    if (!f) return false;
    std::vector<uint8_t> data;
    std::array<uint8_t, 65536> block;
    size_t got;
    // A read error ends the loop just as the end of the file does; a file cut short before its end
    // chunk then fails the length checks below.
    while ((got = std::fread(block.data(), 1, block.size(), f.get())) > 0) {
        data.insert(data.end(), block.begin(), block.begin() + long(got));
        if (long(data.size()) > MAX_FILE) return false;
    }
    if (data.size() < SIGNATURE.size() || std::memcmp(data.data(), SIGNATURE.data(), SIGNATURE.size()) != 0)
        return false;

    int width = 0, height = 0;
    bool have_header = false;
    // Starts as 256 black entries, so a shorter PLTE still leaves a full table of 768 bytes.
    std::vector<uint8_t> palette(768, 0);
    std::vector<uint8_t> packed;
    size_t pos = SIGNATURE.size();
    bool ended = false;
    while (!ended) {
        // Twelve bytes are the least a chunk takes: length, type and checksum. pos never passes
        // the end of data, so the subtraction cannot wrap.
        if (data.size() - pos < 12) return false;
        uint32_t size = get_u32(&data[pos]);
        // Compared by subtracting, because adding to a size near the 32-bit limit could overflow
        // where size_t is 32 bits wide.
        if (size > data.size() - pos - 12) return false;
        const uint8_t* type = &data[pos + 4];
        const uint8_t* body = &data[pos + 8];
        uint32_t crc = get_u32(body + size);
        if (chunk_crc(type, size + 4) != crc) return false;
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (size != 13) return false;
            uint32_t w = get_u32(body), h = get_u32(body + 4);
            if (w == 0 || h == 0 || w > uint32_t(MAX_SIDE) || h > uint32_t(MAX_SIDE)) return false;
            if (body[8] != 8 || body[9] != colour_type || body[10] != 0 || body[11] != 0 || body[12] != 0) return false;
            width = int(w);
            height = int(h);
            have_header = true;
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            if (size % 3 != 0 || size > 768) return false;
            std::memcpy(palette.data(), body, size);
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // A picture may be split over several IDAT chunks that form one zlib stream, so they
            // are joined before unpacking.
            packed.insert(packed.end(), body, body + size);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
        }
        // Chunks of other types are passed over here once their checksum has matched.
        pos += size_t(size) + 12;
    }
    if (!have_header) return false;

    const size_t row_bytes = size_t(width) * size_t(channels);
    size_t stride = row_bytes + 1;
    std::vector<uint8_t> raw(stride * size_t(height));
#if defined(POSE_NO_ZLIB)
    // Nothing in the web build reads pictures back.
    return false;
#else
    uLongf raw_size = uLongf(raw.size());
    // A stream that unpacks to too few bytes still gives Z_OK, hence the second test; one with too
    // many gives an error.
    if (uncompress(raw.data(), &raw_size, packed.data(), uLong(packed.size())) != Z_OK || raw_size != raw.size())
        return false;
#endif

    // An unknown filter byte can still end the loop below with false, so the outputs count only
    // when the result is true.
    width_out = width;
    height_out = height;
    pixels_out.assign(row_bytes * size_t(height), 0);
    const size_t left = size_t(channels);  // filters predict from the same channel of the pixel to the left
    for (int y = 0; y < height; ++y) {
        uint8_t filter = raw[size_t(y) * stride];
        const uint8_t* src = &raw[size_t(y) * stride + 1];
        uint8_t* row = &pixels_out[size_t(y) * row_bytes];
        // Points into the output, not into raw: filters predict from rows already restored.
        const uint8_t* up = y > 0 ? row - row_bytes : nullptr;
        for (size_t x = 0; x < row_bytes; ++x) {
            // Neighbours outside the picture count as 0.
            int a = x >= left ? row[x - left] : 0;
            int b = up ? up[x] : 0;
            int c = (up && x >= left) ? up[x - left] : 0;
            int pred;
            switch (filter) {
                case 0: pred = 0; break;
                case 1: pred = a; break;
                case 2: pred = b; break;
                case 3: pred = (a + b) / 2; break;
                case 4: pred = paeth(a, b, c); break;
                default: return false;
            }
            // The sum wraps at 256 by design: a stored 250 with a prediction of 10 gives 4.
            row[x] = uint8_t(src[x] + pred);
        }
    }
    palette_out = std::move(palette);
    return true;
}

}  // namespace

bool read_png_indexed(const std::string& path, IndexedImage& out) {
    return decode(path, 3, 1, out.width, out.height, out.pixels, out.palette);
}

bool read_png_rgb(const std::string& path, RgbImage& out) {
    std::vector<uint8_t> no_palette;
    return decode(path, 2, 3, out.width, out.height, out.rgb, no_palette);
}
