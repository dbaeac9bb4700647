// A sequence file of any bytes: loaded by name, played for some frames (pose
// numbers of any value), and saved again, where the saved file must hold the
// ten entries the editor then has.
#include <algorithm>

#include "fuzz_editor.h"
#include "poses/file_format.h"
#include "poses/sequence.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::bring_up_editor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::fill(follow, follow + FOLLOW_ENTRIES, 0);
    fuzz::write_file("F.SEQ", data, size);
    fuzz::queue_keys("\"F.SEQ\" Enter");
    read_follow_pose();
    const size_t whole = std::min<size_t>(size / 4, SEQUENCE_FILE_ENTRIES);
    for (size_t i = 0; i < whole; ++i) FUZZ_CHECK(follow[i] == static_cast<int32_t>(get_le32(data + 4 * i)));
    for (size_t i = whole; i < FOLLOW_ENTRIES; ++i) FUZZ_CHECK(follow[i] == 0);

    fuzz::queue_keys("wait:3 Enter");
    follow_pose_go(draw_frame);

    fuzz::queue_keys("\"G.SEQ\" Enter");
    write_follow_pose();
    const std::vector<uint8_t> saved = fuzz::read_file("G.SEQ");
    const SequenceBytes expected = encode_sequence(follow);
    FUZZ_CHECK(saved.size() == expected.size() && std::equal(saved.begin(), saved.end(), expected.begin()));
    return 0;
}
