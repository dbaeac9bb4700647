// A whole pose library held in memory, record by record, for the tools that
// look at it, tidy it and export from it. The file layout is POSE_NEW.DAT's
// (poses/file_format.h); the editor itself never loads a library whole.
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "body/sample_body.h"
#include "poses/file_format.h"

struct PoseLibrary {
    std::vector<PoseRecord> records;
    std::vector<uint8_t> partial;  // bytes after the last whole record (fewer than one record)
};

// Bound on what a library read takes in: twice the records the editor can
// load (MAX_POSE_RECORDS, 130 MB), so that a library grown past them by an
// older save or another program can still be listed and mended, and a torn
// record after them.
constexpr long MAX_READ_RECORDS = 2 * MAX_POSE_RECORDS;
constexpr long MAX_LIBRARY_BYTES = MAX_READ_RECORDS * POSE_RECORD_SIZE + POSE_RECORD_SIZE - 1;

enum class LoadResult { loaded, missing, unreadable, too_large };

// The whole library, read at once into records sized from the file's size.
LoadResult load_library(const std::string& path, PoseLibrary& library);

// A library read in order through one buffer of whole records, for commands
// that look at every record once (list, check): what they hold stays one
// buffer, whatever the library's size. Sized once, as load_library is: a
// file growing while it is read is taken as it was, one shrinking as it is.
class LibraryStream {
public:
    // 264 records, 1 MiB: large enough that each read is one system call's
    // worth, small enough to stay in the processor's cache while it is looked at.
    static constexpr size_t BATCH_RECORDS = 264;

    LoadResult open(const std::string& path);
    // The next records in order; none at the end of the file or after a
    // read failed.
    std::span<const PoseRecord> next();
    // Once next() has given none: whether a read failed, and the bytes after
    // the last whole record (fewer than one record).
    bool failed() const { return failed_; }
    const std::vector<uint8_t>& partial() const { return partial_; }

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    long left_ = 0;  // bytes of the size taken at open not read yet
    bool failed_ = false;
    std::vector<PoseRecord> batch_;
    std::vector<uint8_t> partial_;
};

// For commands that need a few records of a library, however large (one
// record is all they read, as the editor reads one): its size in whole
// records and torn bytes, and one record read by number.
struct LibraryShape {
    long records = 0, partial_bytes = 0;
};
LoadResult library_shape(const std::string& path, LibraryShape& shape);
bool read_library_record(const std::string& path, long number, PoseRecord& record);
// Records first to first + count - 1, in one read; false unless all are whole.
bool read_library_records(const std::string& path, long first, long count, std::vector<PoseRecord>& records);

// The file's bytes again: the records in order, then the partial tail.
std::vector<uint8_t> library_bytes(const PoseLibrary& library);

BodyPositions record_positions(const PoseRecord& record);
void set_record_positions(PoseRecord& record, const BodyPositions& positions);
