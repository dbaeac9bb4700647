// The status record as the page's panel reads it: texts that would end a
// JSON string early are escaped, a float that is no number is null, and the
// window's drawings over the frame come with it, in their colours and order.
#include <gtest/gtest.h>

#include <cmath>

#include "editor/status_json.h"

namespace {

TEST(StatusJson, EscapesTextsAndWritesNoNumberAsNull) {
    StatusRecord r;
    r.pose_name = "a\"b\\c\n\x01";
    r.zoom = std::nanf("");
    r.azimuth = INFINITY;
    r.messages.push_back({"\xed\x8c\x8c", "saved", MessageTone::failed, ""});
    const std::vector<Outline> outlines = {
        {{{0, 0, 320, 200}, {5, 6, 7, 8}}, 0xFF3030}, {{}, 0x6EBEFF, 150}, {{{1, 2.5f, 3, 4}}, 0xFFDC00}};
    std::string json = status_json(r, {}, outlines);
    EXPECT_NE(json.find(R"("pose_name":"a\"b\\c\u000a\u0001")"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("zoom":null)"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("azimuth":null)"), std::string::npos) << json;
    EXPECT_NE(json.find("\"messages\":[{\"korean\":\"\xed\x8c\x8c\",\"english\":\"saved\",\"failure\":true}]"),
              std::string::npos)
        << json;
    EXPECT_NE(
        json.find(R"("outlines":[{"rgb":16724016,"alpha":255,"lines":[[0,0,320,200],[5,6,7,8]]},)"
                  R"({"rgb":7257855,"alpha":150,"lines":[]},{"rgb":16768000,"alpha":255,"lines":[[1,2.5,3,4]]}])"),
        std::string::npos)
        << json;
    EXPECT_NE(json.find(R"("mode":"menu")"), std::string::npos) << json;
    EXPECT_EQ(json.front(), '{');
    EXPECT_EQ(json.back(), '}');
}

// A strip carries its cells with the ink the window draws on them, so the
// page paints the window's colours; other lines carry neither.
TEST(StatusJson, StripsCarryTheirCellsAndTheirInk) {
    const std::vector<PanelLine> lines = {
        {"bands  sA", PanelTone::plain, true, {{7, 1, 0x3C9A4A}, {8, 1, 0xFAC828}}},
        {"keys", PanelTone::plain, true, {}},
        {"words", PanelTone::quiet},
    };
    EXPECT_EQ(
        panel_lines_json(lines),
        R"([{"text":"bands  sA","tone":"plain","strip":true,"cells":[[7,1,3971658,15790320],[8,1,16435240,1052688]]},)"
        R"({"text":"keys","tone":"plain","strip":true,"cells":[]},{"text":"words","tone":"quiet"}])");
}

}  // namespace
