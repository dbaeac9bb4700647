// The editor state, start-up (set_init) and the main loop with its three
// input modes.
#include "editor/state.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "body/joints.h"
#include "body/mesh.h"
#include "display/320x200.h"
#include "editor/data_files.h"
#include "editor/gestures.h"
#include "editor/menu.h"
#include "editor/nudge.h"
#include "editor/pointer.h"
#include "editor/posing.h"
#include "editor/status.h"
#include "editor/status_record.h"
#include "editor/timeline.h"
#include "editor/undo.h"
#include "editor/undo_files.h"
#include "geometry/arith.h"
#include "geometry/draw.h"
#include "geometry/palette.h"
#include "geometry/projection.h"
#include "geometry/store.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/read_file.h"
#include "platform/show.h"
#include "poses/motion_library.h"
#include "poses/pose_file.h"
#include "poses/sequence.h"
#include "text/hangul.h"
#include "text/line_input.h"

uint8_t editor_running = 1;
// Chooses who reads a key in make_pose: 0 the menu, 1 the view angles, 2 the centre of the figure.
// Any other value would leave the ordinary keys unread.
uint8_t view_angle = 0;
// The entry on the top row and the highlighted one. The highlight must lie from t_menu to t_menu +
// MENU_ROWS - 1, since the Up and Down keys scroll by one row at most and could not catch up from
// farther off.
int32_t t_menu = 0, c_menu = 0;
char title[32] = "";
PLAYER* blue = nullptr;
// Degrees the arrow keys step from. The projection reads st, ct, sp and cp instead, so a change
// here shows only once those are worked out again.
float view_azimuth = 0, view_polar = 90;

namespace {

// The record was 44 bytes on the 32-bit original; here its pointers are wider,
// so the block is as large as the record, never smaller than the 44 bytes.
constexpr size_t PLAYER_BYTES = sizeof(PLAYER) > 44 ? sizeof(PLAYER) : 44;
constexpr float VIEW_STEP = 10;   // degrees per key in view-angle mode
constexpr int32_t MOVE_STEP = 5;  // pixels per key in centre-move mode

// Pose 7 named "walk" gives "007 : walk"; a longer name is cut at 31 characters and still ends
// properly.
void format_title() { std::snprintf(title, sizeof title, "%03d : %s", static_cast<int>(pose_num), pose_name); }

void menu_key(int key) {
    switch (key) {
        case KEY_ENTER:
            // The two undo calls bracket the entry's command, so they must stay on either side of
            // it.
            undo_before_command();
            menu_go();
            undo_after_command();
            break;
        case KEY_UP:
            if (c_menu != 0) --c_menu;
            if (c_menu < t_menu) --t_menu;
            break;
        case KEY_DOWN:
            if (c_menu != LAST_ENTRY) ++c_menu;
            // Scrolls only when the highlight has passed the bottom row: from top 0, stepping down
            // to entry MENU_ROWS makes the top 1.
            if (c_menu - (MENU_ROWS - 1) > t_menu) ++t_menu;
            break;
        case KEY_PGUP:
            // Each is compared before the subtraction, so a short first page stops at 0 instead of
            // going negative.
            t_menu = t_menu > MENU_ROWS - 1 ? t_menu - MENU_ROWS : 0;
            c_menu = c_menu > MENU_ROWS - 1 ? c_menu - MENU_ROWS : 0;
            break;
        case KEY_PGDN:
            // The top and the highlight stop at limits of their own. A top at exactly LAST_TOP -
            // MENU_ROWS still moves a full page and lands on LAST_TOP.
            t_menu = t_menu > LAST_TOP - MENU_ROWS ? LAST_TOP : t_menu + MENU_ROWS;
            c_menu = c_menu > LAST_ENTRY - MENU_ROWS ? LAST_ENTRY : c_menu + MENU_ROWS;
            break;
        case KEY_HOME:
            t_menu = 0;
            c_menu = 0;
            break;
        case KEY_END:
            t_menu = LAST_TOP;
            c_menu = LAST_ENTRY;
            break;
        default:
            undo_key(key);  // Ctrl+Z, Ctrl+Y; every other key is ignored
            break;
    }
}

void view_key(int key) {
    float& azimuth = view_azimuth;
    float& polar = view_polar;
    switch (key) {
        case KEY_ENTER: view_angle = 0; break;
        case KEY_UP:
            polar -= VIEW_STEP;
            // Only the polar pair changes; st and ct belong to the azimuth and stay valid.
            view_angle_values(polar, sp, cp);
            break;
        case KEY_DOWN:
            polar += VIEW_STEP;
            view_angle_values(polar, sp, cp);
            break;
        case KEY_LEFT:
            azimuth -= VIEW_STEP;
            view_angle_values(azimuth, st, ct);
            break;
        case KEY_RIGHT:
            azimuth += VIEW_STEP;
            view_angle_values(azimuth, st, ct);
            break;
        default: break;
    }
}

void centre_key(int key) {
    switch (key) {
        case KEY_ENTER: view_angle = 0; break;
        // The centre is added after the division by depth, so a press shifts the whole figure 5
        // pixels at any zoom.
        case KEY_UP: ty -= MOVE_STEP; break;
        case KEY_DOWN: ty += MOVE_STEP; break;
        case KEY_LEFT: tx -= MOVE_STEP; break;
        case KEY_RIGHT: tx += MOVE_STEP; break;
        default: break;
    }
}

}  // namespace

void set_init() {
    protect_data_files();
    platform_set_composer(status_record_changed);
    file_steps_enable(platform_interactive());
    set_start_camera();

    fp_pose = open_for_reading("POSE_NEW.DAT");
    if (!fp_pose) output_message("File open error");
    blue = static_cast<PLAYER*>(std::calloc(1, PLAYER_BYTES));
    if (!blue) output_message("Player pointer memory allocation error");
    init_bkground();
    build_start_body();
    format_title();
    reset_value();
    // The pose file stays open through the building of the body and reset_value; the pointer is
    // then cleared so that no closed file is left in it.
    std::fclose(fp_pose);
    fp_pose = nullptr;
}

void draw_frame() {
    set_zoom();
    format_title();
    houttextxy(3, 3, title, 16);
    draw_face();
    draw_menu();
    platform_set_title(status_line());
    publish_status();
    // Comes last, as it shows what the calls above have drawn.
    Page_flip_and_clear(8);
}

void reset_view() {
    set_start_camera();
    // The angles go back with the camera. With an azimuth of 40 left here, the next Right would
    // jump to 50 instead of turning to 10.
    view_azimuth = 0;
    view_polar = 90;
}

// Needs set_init first, which sets the camera these angles describe. Each pass draws before it
// waits for a key, so the frame shows what the last key did; a continue still goes through the
// editor_running test.
void make_pose() {
    view_azimuth = 0;
    view_polar = 90;
    Clear(8);
    do {
        draw_frame();
        int key = read_menu_key();
        if (key == GESTURE_FRAME_KEY) continue;  // a gesture acted: its frame is all it asks
        // A key read during a drag ends it where it began.
        pointer_drop_gesture();
        // Tested ahead of the modes, so it works in all of them and leaves view_angle as it is.
        if (key == KEY_F5) {
            reset_view();
            continue;
        }
        // Where a person works, Esc leaves the view modes as Enter does.
        if (view_angle != 0 && (key & 0xFF) == 27 && platform_interactive()) key = KEY_ENTER;
        if (key == KEY_F6 && timeline_available()) {
            timeline_mode();
            continue;
        }
        // False for a key that is no posing tool, and for every key in a run that is not
        // interactive; the current mode then reads it.
        if (posing_key(key)) continue;
        switch (view_angle) {
            case 0: menu_key(key); break;
            case 1: view_key(key); break;
            case 2: centre_key(key); break;
            default: break;
        }
    } while (editor_running);
}
