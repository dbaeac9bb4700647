/*
 * Reads a pose library in the amount a caller needs: whole, in batches, a few records, or only its
 * size. The size found by seeking to the end settles how many whole records there are and how many
 * torn bytes follow. A stream is used in a fixed order: open, next until it gives an empty span,
 * then failed and partial. Records are read straight into PoseRecord storage, and library_bytes
 * turns a loaded library back into file bytes.
 */
#include "poses/pose_records.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/read_file.h"
#include "poses/file_format.h"

namespace {

// unique_ptr skips its deleter for a null pointer, so a failed open never reaches fclose, and
// early returns still close the file.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

LoadResult load_library(const std::string& path, PoseLibrary& library) {
    library = {};
    std::unique_ptr<std::FILE, FileCloser> f(open_for_reading(path.c_str()));
    if (!f) return LoadResult::missing;
    // Sized once and read in one piece, no more than the size: a file
    // growing while it is read is taken as it was, one shrinking as it is.
    if (std::fseek(f.get(), 0, SEEK_END) != 0) return LoadResult::unreadable;
    const long size = std::ftell(f.get());
    if (size < 0 || std::fseek(f.get(), 0, SEEK_SET) != 0) return LoadResult::unreadable;
    if (size > MAX_LIBRARY_BYTES) return LoadResult::too_large;
    static_assert(sizeof(PoseRecord) == POSE_RECORD_SIZE, "records lie back to back in memory as in the file");
    // A size of two records and 10 bytes gives two records and a 10-byte partial; both are cut
    // down below if less arrives.
    library.records.resize(static_cast<size_t>(size / POSE_RECORD_SIZE));
    library.partial.resize(static_cast<size_t>(size % POSE_RECORD_SIZE));
    const size_t whole = library.records.size() * POSE_RECORD_SIZE;
    const size_t got = std::fread(library.records.data(), 1, whole, f.get());
    const size_t tail = got == whole ? std::fread(library.partial.data(), 1, library.partial.size(), f.get()) : 0;
    // The buffers keep their full size after a failed read, so the library's contents count only
    // when the result is loaded.
    if (std::ferror(f.get())) return LoadResult::unreadable;
    if (got < whole) {
        // The torn bytes are copied out before the resize drops the record they lie in: if two
        // records and 10 bytes came where five records were expected, partial gets the 10 bytes
        // and two records stay.
        const auto* bytes = reinterpret_cast<const uint8_t*>(library.records.data());
        library.partial.assign(bytes + got / POSE_RECORD_SIZE * POSE_RECORD_SIZE, bytes + got);
        library.records.resize(got / POSE_RECORD_SIZE);
    } else {
        library.partial.resize(tail);
    }
    return LoadResult::loaded;
}

LoadResult LibraryStream::open(const std::string& path) {
    *this = {};
    file_.reset(open_for_reading(path.c_str()));
    if (!file_) return LoadResult::missing;
    const long size = std::fseek(file_.get(), 0, SEEK_END) == 0 ? std::ftell(file_.get()) : -1;
    const LoadResult result = size < 0 || std::fseek(file_.get(), 0, SEEK_SET) != 0 ? LoadResult::unreadable
                              : size > MAX_LIBRARY_BYTES                            ? LoadResult::too_large
                                                                                    : LoadResult::loaded;
    // With the file closed here, next() gives nothing after a refused open.
    if (result != LoadResult::loaded) {
        file_.reset();
        return result;
    }
    left_ = size;
    // Unbuffered: each read goes straight into the batch, not through stdio's
    // buffer too.
    std::setvbuf(file_.get(), nullptr, _IONBF, 0);
    batch_.resize(BATCH_RECORDS);
    return LoadResult::loaded;
}

std::span<const PoseRecord> LibraryStream::next() {
    if (!file_ || left_ == 0) return {};
    static_assert(sizeof(PoseRecord) == POSE_RECORD_SIZE, "records lie back to back in memory as in the file");
    // A whole batch, or what is left of the size: the last read takes the
    // partial record with the last whole ones.
    const size_t wanted = std::min(static_cast<size_t>(left_), batch_.size() * POSE_RECORD_SIZE);
    auto* bytes = reinterpret_cast<uint8_t*>(batch_.data());
    const size_t got = std::fread(bytes, 1, wanted, file_.get());
    failed_ = std::ferror(file_.get()) != 0;
    // A short read ends the stream. 300 records and 10 bytes come as 264 records, then 36 with the
    // 10 bytes in partial_, then an empty span.
    left_ = got < wanted || failed_ ? 0 : left_ - static_cast<long>(got);
    const size_t whole = failed_ ? 0 : got / POSE_RECORD_SIZE;
    if (left_ == 0 && !failed_) partial_.assign(bytes + whole * POSE_RECORD_SIZE, bytes + got);
    if (left_ == 0) file_.reset();
    // The span points into batch_, so the caller must be done with it before the next call to
    // next() or open().
    return {batch_.data(), whole};
}

// MAX_LIBRARY_BYTES is not applied, since no record is read; on failure the shape stays zero.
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

// count must not be negative, as it becomes the vector's size. After false, records still has
// count entries, which may be partly filled.
bool read_library_records(const std::string& path, long first, long count, std::vector<PoseRecord>& records) {
    records.assign(static_cast<size_t>(count), PoseRecord{});
    std::unique_ptr<std::FILE, FileCloser> f(open_for_reading(path.c_str()));
    return f && first >= 0 && std::fseek(f.get(), first * POSE_RECORD_SIZE, SEEK_SET) == 0 &&
           std::fread(records.data(), POSE_RECORD_SIZE, records.size(), f.get()) == records.size();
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
