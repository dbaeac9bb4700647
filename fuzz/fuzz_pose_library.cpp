// The pose library as the editor reads and appends it: any bytes as
// POSE_NEW.DAT, poses loaded by number (floats of any kind, names of any
// bytes) and drawn, and a save whose result must be the old bytes, zeros up to
// a record boundary and one whole record.
#include <algorithm>

#include "fuzz_editor.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::bring_up_editor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::write_file("POSE_NEW.DAT", data, size);
    const long records = static_cast<long>(size) / POSE_RECORD_SIZE;
    // Frames are dear under the sanitizers: one of the last record, the others
    // only loaded (the first with a ground offset, as the motion library loads).
    read_pose_data(0, 0, 1e30f, -1e30f, 0);
    for (long number : {records, -1L, 0L, records - 1}) read_pose_data(0, static_cast<int>(number), 0, 0, 0);
    draw_frame();

    char name[] = "fuzzed";
    output_data_to_file(name, 0, LAST_BODY_VERTEX);
    const std::vector<uint8_t> after = fuzz::read_file("POSE_NEW.DAT");
    const size_t boundary = (size + POSE_RECORD_SIZE - 1) / POSE_RECORD_SIZE * POSE_RECORD_SIZE;
    FUZZ_CHECK(after.size() == boundary + POSE_RECORD_SIZE);
    FUZZ_CHECK(std::equal(data, data + size, after.begin()));
    FUZZ_CHECK(std::all_of(after.begin() + static_cast<long>(size), after.begin() + static_cast<long>(boundary),
                           [](uint8_t b) { return b == 0; }));
    FUZZ_CHECK(std::equal(name, name + sizeof name, after.begin() + static_cast<long>(boundary)));
    return 0;
}
