// What the back ends are handed to show: the record's drawings over the frame
// in the window's order and colours, and what the layers under the editor
// report (a message, the typed line, the sequence's progress) reaching the
// back end when they report it, not a frame later.
#include <gtest/gtest.h>

#include "editor/panel_lines.h"
#include "editor/status_json.h"
#include "editor/status_record.h"
#include "platform/show.h"
#include "platform/window_present.h"
#include "poses/sequence.h"
#include "text/message_history.h"

namespace {

bool shows(const std::string& text) {
    for (const PanelLine& l : platform_showing().lines)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

TEST(Showing, TheRecordsDrawingsComeUnderTheOutlinesInTheirColours) {
    StatusRecord s;
    s.marks = {{{{1, 2, 3, 4}}, 0x30D050}, {{}, 0xFF3030}};
    s.onion_outline = {{5, 6, 7, 8}};
    s.hover_outline = {{9, 10, 11, 12}};
    s.picked_outline = {{13, 14, 15, 16}};
    const Showing showing = showing_of(s);
    struct Want {
        float x1;
        uint32_t rgb;
        uint8_t alpha;
    };
    // The marks first, then the onion skin, the hover and the picked part on top.
    const Want wants[] = {
        {1, 0x30D050, 255}, {0, 0xFF3030, 255}, {5, 0x6EBEFF, 150}, {9, 0xFFFFFF, 200}, {13, 0xFFDC00, 255}};
    ASSERT_EQ(showing.outlines.size(), std::size(wants));
    for (size_t i = 0; i < std::size(wants); ++i) {
        const Outline& o = showing.outlines[i];
        EXPECT_EQ(o.lines.empty() ? 0.f : o.lines[0].x1, wants[i].x1) << i;
        EXPECT_EQ(o.rgb, wants[i].rgb) << i;
        EXPECT_EQ(o.alpha, wants[i].alpha) << i;
    }
    EXPECT_EQ(showing.lines, panel_lines(s));
    EXPECT_EQ(showing.page_text, status_json(s, showing.lines, showing.outlines));  // the page draws these too
}

TEST(Showing, WhatTheLayersBelowReportIsHandedOnAtOnce) {
    platform_set_composer(status_record_changed);
    status_add_message({"", "a message from below", MessageTone::plain, ""});
    EXPECT_TRUE(shows("a message from below"));

    prompt_words() = {"질문? ", "question?", "ab"};
    platform_show_changed();
    EXPECT_TRUE(shows(std::string("질문? ab") + CARET));
    EXPECT_NE(platform_showing().page_text.find(R"("typed":"ab")"), std::string::npos);
    prompt_words() = {};

    status_record().mode = EditorMode::playback;
    follow[2] = 7;
    follow_playing = 2;
    platform_show_changed();
    EXPECT_TRUE(shows("Playing entry 3: pose 7"));
    follow_playing = -1;
    platform_show_changed();
    EXPECT_FALSE(shows("Playing entry"));
    status_record().mode = EditorMode::menu;

    // The window's screenshot is its own line, below what it is handed.
    const std::vector<PanelLine> painted = window_panel_lines(platform_showing().lines, "/somewhere/shot-0001.png");
    EXPECT_EQ(painted.size(), platform_showing().lines.size() + 1);
    EXPECT_EQ(painted.back().text, "F12 saved /somewhere/shot-0001.png");
    platform_set_composer(nullptr);
}

}  // namespace
