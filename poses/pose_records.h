// A whole pose library held in memory, record by record, for the tools that
// look at it, tidy it and export from it. The file layout is POSE_NEW.DAT's
// (poses/file_format.h); the editor itself never loads a library whole.
#pragma once
#include <array>
#include <cstdint>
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
