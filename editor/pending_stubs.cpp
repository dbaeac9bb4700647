// Weak stand-ins for every module operation, so that the program links while
// the modules are written side by side. Each real definition overrides its
// stand-in; this file goes away once every module has landed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "body/joints.h"
#include "body/mesh.h"
#include "display/320x200.h"
#include "editor/line_input.h"
#include "editor/menu.h"
#include "editor/state.h"
#include "geometry/draw.h"
#include "geometry/palette.h"
#include "geometry/projection.h"
#include "geometry/store.h"
#include "geometry/transform.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/png.h"
#include "poses/motion_export.h"
#include "poses/pose_file.h"
#include "poses/sequence.h"
#include "text/hangul.h"

#define W __attribute__((weak))
[[noreturn]] static void missing(const char* what) {
    std::fprintf(stderr, "not built yet: %s\n", what);
    std::abort();
}

// platform
W void platform_init(const PlatformOptions&) {}
W void platform_init_headless_script(const std::string&, const std::string&) {}
W int platform_set_mode(int) { return 0; }
// The buffer is static, so each call hands out the same 64000 bytes (320 x 200, one byte per
// pixel) and the pointer stays valid after the return.
W uint8_t* platform_frame() { static uint8_t f[64000]; return f; }
W void platform_set_palette(const uint8_t*) {}
// 768 bytes are 256 colours of three components; all zero until something writes to them.
W const uint8_t* platform_palette() { static uint8_t p[768]; return p; }
W void platform_wait_retrace() {}
W void platform_frame_shown() {}
// Aborts instead of inventing a key: a loop that waits for keys, like the one in make_pose, would
// otherwise redraw without end on the made-up value.
W int platform_bioskey() { missing("platform_bioskey"); }
W int platform_kbhit() { return 0; }
W void platform_quit() { std::exit(0); }
W bool write_png_indexed(const std::string&, int, int, const uint8_t*, const uint8_t*) { return false; }
W void expand_palette(const uint8_t*, uint8_t*) {}
W bool read_png_indexed(const std::string&, IndexedImage&) { return false; }
// Ignores its argument and forwards, so a real platform_bioskey is enough to make this call
// deliver keys; kbhit below forwards the same way.
W int bioskey(int) { return platform_bioskey(); }
W int kbhit() { return platform_kbhit(); }

// display
W uint8_t* scrn1;
W uint8_t* scrn2;
W uint8_t* screen;
W int Set_mode(int) { return 0; }
// The three page pointers are null until this has run. screen is set to the platform's own frame
// buffer, so what is drawn through it lands in the bytes platform_frame returns, while scrn1 and
// scrn2 are separate pages.
W void Init_screen() { static uint8_t a[64000], b[64000]; scrn1 = a; scrn2 = b; screen = platform_frame(); }
W void Close_screen() {}
W void Wait_retrace() {}
W void Page_flip() {}
W void Scrcpy(const uint8_t*, uint8_t*) {}
W void Xfer(int, int, int, int, const uint8_t*, uint8_t*) {}
W void Clear(int) {}
W void Set_palette(const uint8_t*) {}
// Must not return: set_init goes on to use the file or the block whose failure it has just
// reported. The text is passed through "%s" so that a percent sign in it is printed as it is.
W void output_message(const char* m) { std::printf("%s", m); std::exit(255); }
W void Line(int, int, int, int, int) {}
W void Hline(int, int, int, int) {}
W void Vline(int, int, int, int) {}
W void Box(int, int, int, int, int) {}
W void Fill_box(int, int, int, int, int) {}

// geometry
W Vertex* FirstVx;
W Face* FirstFc;
W Vertex* v_address[V_ADDRESS_SLOTS];
W int16_t PP;
// Aborts, as new_face does, because a silently empty store would look like a body that was built.
W void new_vertex(float, float, float) { missing("new_vertex"); }
W void set_vertex_address() {}
W void new_face(const uint16_t*, short) { missing("new_face"); }
W void reset_store() {}
W void translation(short, short, float, float, float) {}
W void scaling(short, short, float, float, float) {}
W void rotation_x(short, short, float) {}
W void rotation_y(short, short, float) {}
W void rotation_z(short, short, float) {}
W void general_rotation(short, short, short, short, float) {}
W void gz_rotation(short, short, short, float) {}
W float rho, st, ct, sp, cp, zoom, lx, ly, lz;
W void set_zoom() {}
W float zbuff[320];
W float distance = 120;
W void set_face_max_value() {}
W void draw_face() {}
W void get_max_value(short, short, float*) {}
W int get_crush_check(const float*, const float*) { return 0; }
W int hit_check(short, short) { return 0; }
W void init_bkground() {}

// body
W extern const std::array<uint8_t, BODY_FACES> face_color_table{};
W void init_face(short, short) {}
W void set_box(short, short) {}
W void set_box2(short) {}
W void set_pelvis(short) {}
W void set_finger(short) {}
W void set_foot(short) {}
W void set_face_color(short) {}
extern "C" {
// Makes one weak, empty function taking a float for each joint name listed. The surrounding extern
// "C" leaves the names unmangled, so the real functions need C linkage too in order to replace
// these.
#define J(n) W void n(float) {}
J(yaw_head) J(pitch_head) J(pitch_r_arm) J(roll_r_arm) J(r_elbow) J(r_hand) J(pitch_l_arm)
J(roll_l_arm) J(l_elbow) J(l_hand) J(pitch_r_leg) J(roll_r_leg) J(r_lap) J(pitch_r_foot)
J(roll_r_foot) J(pitch_l_leg) J(roll_l_leg) J(l_lap) J(pitch_l_foot) J(roll_l_foot)
J(yaw_player) J(pitch_player) J(roll_player) J(move_side_player) J(rz_player) J(yaw_body)
J(pitch_body) J(right_finger) J(right_finger1) J(right_finger2) J(right_finger3)
J(right_finger4) J(right_finger5) J(left_finger) J(left_finger1) J(left_finger2)
J(left_finger3) J(left_finger4) J(left_finger5)
#undef J
}
W int16_t v_yaw_head, v_pitch_head, v_pitch_r_arm, v_roll_r_arm, v_r_elbow, v_r_hand,
    v_pitch_l_arm, v_roll_l_arm, v_l_elbow, v_l_hand, v_pitch_r_leg, v_roll_r_leg, v_r_lap,
    v_pitch_r_foot, v_roll_r_foot, v_pitch_l_leg, v_roll_l_leg, v_l_lap, v_pitch_l_foot,
    v_roll_l_foot, v_yaw_player, v_pitch_player, v_roll_player, v_move_side_player,
    v_rz_player, v_yaw_body, v_pitch_body, v_right_finger, v_right_finger1, v_right_finger2,
    v_right_finger3, v_right_finger4, v_right_finger5, v_left_finger, v_left_finger1,
    v_left_finger2, v_left_finger3, v_left_finger4, v_left_finger5;
// Each entry is zero-initialised, so code that reads through an entry's counter, as status_line
// does for a joint, needs the real table.
W extern const JointEntry joint_list[JOINT_COUNT] = {};
W void reset_value() {}

// poses
W FILE* fp_pose;
W void init_data_from_file(int, float, float, float) {}
W void read_pose_data(short, int, float, float, float) {}
W void output_data_to_file(const char*, short, short) {}
W void put_motion(const char*) {}
W int32_t follow[FOLLOW_ENTRIES];
W void follow_pose_set() {}
W void follow_pose_go() {}
W void read_follow_pose() {}
W void write_follow_pose() {}

// editor
W uint8_t _OUT = 1;
// state.cpp defines this, the menu position, title and blue without the weak attribute, so its
// values count once it is linked in.
W uint8_t view_angle;
W int32_t t_menu, c_menu;
W int32_t tx = 90, ty = 150;
W int32_t pose_num;
// Room for ten characters and the terminator.
W char pose_name[11] = "default";
W char title[32];
W PLAYER* blue;
W void set_init() {}
W void make_pose() {}
W void draw_frame() {}
W extern const char* const moving[MENU_ENTRIES] = {};
W void draw_menu() {}
W void menu_go() {}
// Gives the caller an empty string as the typed text; with a buffer size of 0 nothing is written.
W void get_char(int16_t, int16_t, char* b, size_t c) { if (c) b[0] = 0; }
W int32_t s_to_value(const char*) { return 0; }
W void Fill_box2(int16_t, int16_t, int16_t, int16_t, int) {}

// text
W uint8_t HF1[5120], HF2[2816], HF3[3584], EF[4096];
W extern const uint8_t table[3][32] = {};
W extern const uint8_t fsttable[2][20] = {};
W extern const uint8_t midtable[3][22] = {};
W uint8_t han_bitmap[32], eng_bitmap[16];
W void read_font() {}
W void compose_syllable(uint8_t, uint8_t) {}
W void houttextxy(int16_t, int16_t, const char*, int) {}
W void houttextxy2(int16_t, int16_t, const char*, int) {}
W void outline_img(uint8_t*, int) {}
W void put_font(int16_t, int16_t, const uint8_t*, int, int, int) {}
W void put_font2(int16_t, int16_t, const uint8_t*, int, int, int) {}
W void or_img(const uint8_t*, uint8_t*, int) {}
