/*
 * Reads pose libraries, whole or in part, and turns them back into file bytes. A full load splits
 * the file into whole records and a leftover tail, and joining the two again gives the same bytes.
 * Measuring a library or fetching one record opens the file afresh and keeps nothing between
 * calls. A record also unpacks into body positions and can be filled from them.
 */
#include "poses/pose_records.h"

#include <cstdio>
#include <memory>

#include "platform/read_file.h"
#include "poses/file_format.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

// After too_large or unreadable, the records read so far stay in library, so its contents are
// complete only on loaded.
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
        // Tested before the record is kept: 32768 records and a tail of up to 3969 bytes pass, a
        // 32769th whole record does not.
        if (total > MAX_LIBRARY_BYTES) return LoadResult::too_large;
        if (got == record.size()) {
            library.records.push_back(record);
            continue;
        }
        // A short read means an error or the end of the file; at the end, a size that is an exact
        // multiple of 3970 leaves an empty tail.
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
    // A file of 8000 bytes gives 2 records and 60 torn bytes.
    shape.records = size / POSE_RECORD_SIZE;
    shape.partial_bytes = size % POSE_RECORD_SIZE;
    return LoadResult::loaded;
}

bool read_library_record(const std::string& path, long number, PoseRecord& record) {
    std::unique_ptr<std::FILE, FileCloser> f(open_for_reading(path.c_str()));
    return f && read_record(f.get(), number, record);
}

std::vector<uint8_t> library_bytes(const PoseLibrary& library) {
    std::vector<uint8_t> bytes;
    bytes.reserve(library.records.size() * POSE_RECORD_SIZE + library.partial.size());
    for (const PoseRecord& r : library.records) bytes.insert(bytes.end(), r.begin(), r.end());
    bytes.insert(bytes.end(), library.partial.begin(), library.partial.end());
    return bytes;
}

BodyPositions record_positions(const PoseRecord& record) {
    BodyPositions positions;
    for (int i = 0; i < POSE_POSITIONS; ++i) {
        const PosePosition p = record_position(record, i);
        positions[i] = {p.x, p.y, p.z};
    }
    return positions;
}

void set_record_positions(PoseRecord& record, const BodyPositions& positions) {
    for (int i = 0; i < POSE_POSITIONS; ++i)
        set_record_position(record, i, {positions[i].x, positions[i].y, positions[i].z});
}
