#include "poses/pose_records.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/read_file.h"
#include "poses/file_format.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

LoadResult load_library(const std::string& path, PoseLibrary& library) {
    library = {};
    std::unique_ptr<std::FILE, FileCloser> f(open_for_reading(path.c_str()));
    if (!f) return LoadResult::missing;
    // Read in record-sized pieces up to the bound, so that a file growing while
    // it is read, or a device posing as one, cannot make the read unbounded.
    PoseRecord record;
    long total = 0;
    for (;;) {
        const size_t got = std::fread(record.data(), 1, record.size(), f.get());
        total += static_cast<long>(got);
        if (total > MAX_LIBRARY_BYTES) return LoadResult::too_large;
        if (got == record.size()) {
            library.records.push_back(record);
            continue;
        }
        if (std::ferror(f.get())) return LoadResult::unreadable;
        library.partial.assign(record.begin(), record.begin() + static_cast<long>(got));
        return LoadResult::loaded;
    }
}

LoadResult library_shape(const std::string& path, LibraryShape& shape) {
    shape = {};
    std::unique_ptr<std::FILE, FileCloser> f(open_for_reading(path.c_str()));
    if (!f) return LoadResult::missing;
    if (std::fseek(f.get(), 0, SEEK_END) != 0) return LoadResult::unreadable;
    const long size = std::ftell(f.get());
    if (size < 0) return LoadResult::unreadable;
    shape.records = size / POSE_RECORD_SIZE;
    shape.partial_bytes = size % POSE_RECORD_SIZE;
    return LoadResult::loaded;
}

bool read_library_record(const std::string& path, long number, PoseRecord& record) {
    std::unique_ptr<std::FILE, FileCloser> f(open_for_reading(path.c_str()));
    return f && number >= 0 && number <= LONG_MAX / POSE_RECORD_SIZE &&
           std::fseek(f.get(), number * POSE_RECORD_SIZE, SEEK_SET) == 0 &&
           std::fread(record.data(), 1, record.size(), f.get()) == record.size();
}

std::vector<uint8_t> library_bytes(const PoseLibrary& library) {
    std::vector<uint8_t> bytes;
    bytes.reserve(library.records.size() * POSE_RECORD_SIZE + library.partial.size());
    for (const PoseRecord& r : library.records) bytes.insert(bytes.end(), r.begin(), r.end());
    bytes.insert(bytes.end(), library.partial.begin(), library.partial.end());
    return bytes;
}

std::string record_name(const PoseRecord& record) {
    const char* field = reinterpret_cast<const char*>(record.data());
    return std::string(field, strnlen(field, POSE_NAME_SIZE));
}

void set_record_name(PoseRecord& record, std::string_view name) {
    std::memset(record.data(), 0, POSE_NAME_SIZE);
    std::memcpy(record.data(), name.data(), std::min<size_t>(name.size(), POSE_NAME_SIZE));
}

BodyPositions record_positions(const PoseRecord& record) {
    BodyPositions positions;
    const uint8_t* p = record.data() + POSE_NAME_SIZE;
    for (BodyPoint& v : positions) {
        v = {get_le_float(p), get_le_float(p + 4), get_le_float(p + 8)};
        p += POSE_POSITION_BYTES;
    }
    return positions;
}

void set_record_positions(PoseRecord& record, const BodyPositions& positions) {
    uint8_t* p = record.data() + POSE_NAME_SIZE;
    for (const BodyPoint& v : positions) {
        put_le_float(p, v.x);
        put_le_float(p + 4, v.y);
        put_le_float(p + 8, v.z);
        p += POSE_POSITION_BYTES;
    }
}
