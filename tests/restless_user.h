// A restless user at the keyboard: a random but reproducible session of menu
// moves, Enter, short numbers and names, written as a key script while the
// editor's input state is followed.
#pragma once
#include <cstdio>
#include <iterator>
#include <random>
#include <string>

#include "text/line_input.h"

namespace menu_test {

// Writes the key script while following the editor's input state, so that
// every Enter in menu mode lands on a known entry and the exit entry is never
// chosen before the end.
struct RestlessUser {
    std::mt19937 rng{20261220u};
    int cursor = 0, top = 0;
    // Net zoom steps: kept within a few, since a body zoomed far beyond the
    // screen costs a full-screen fill per face and only slows the run.
    int zoom_steps = 0;
    long keys = 0;
    std::string script;

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    bool chance(int percent) { return pick(100) < percent; }
    // When not 0: a shot:shots/NNNNNN.png after about every so many keys.
    long shot_every = 0;
    long shots = 0;

    void key(const char* name) {
        script += ' ';
        script += name;
        ++keys;
        if (shot_every > 0 && keys >= (shots + 1) * shot_every) {
            char token[40];
            std::snprintf(token, sizeof token, " shot:shots/%06ld.png", ++shots);
            script += token;
        }
    }
    void text(const std::string& t) {
        if (t.empty()) return;
        script += " \"" + t + "\"";
        keys += static_cast<long>(t.size());
    }

    void navigate() {
        switch (pick(10)) {
            case 0:
            case 1:
            case 2:
            case 3:
                key("Down");
                if (cursor != 50) ++cursor;
                if (cursor - 11 > top) ++top;
                break;
            case 4:
            case 5:
            case 6:
                key("Up");
                if (cursor != 0) --cursor;
                if (cursor < top) --top;
                break;
            case 7:
                key("PgDn");
                top = top > 27 ? 39 : top + 12;
                cursor = cursor > 38 ? 50 : cursor + 12;
                break;
            case 8:
                key("PgUp");
                top = top > 11 ? top - 12 : 0;
                cursor = cursor > 11 ? cursor - 12 : 0;
                break;
            default:
                key("Home");
                top = cursor = 0;
                break;
        }
    }

    // One typed line; returns what the line holds when it ends (capacity
    // bytes with the terminator), as the line input builds it.
    std::string line(size_t capacity, bool number) {
        static const char* const junk[] = {"Tab", "Left", "Right", "Up", "F1", "PgDn", "Home", "\"~\""};
        static const char* const numbers[] = {"0",  "1",  "2",   "3",   "5",     "7",      "12",    "30",  "-30", "45",
                                              "90", "-1", "3-0", "abc", "40000", "-40000", "65536", "180", "360"};
        std::string held;
        int pieces = 1 + pick(3);
        for (int p = 0; p < pieces; ++p) {
            int what = pick(10);
            if (what < 6) {
                std::string t;
                if (number) {
                    t = numbers[pick(static_cast<int>(std::size(numbers)))];
                } else {
                    int n = chance(10) ? 12 + pick(30) : 1 + pick(8);
                    for (int i = 0; i < n; ++i)
                        t += static_cast<char>("abcdefghijklmnopqrstuvwxyz_0123456789 .-"[pick(40)]);
                }
                text(t);
                for (char ch : t)
                    if (held.size() + 1 < capacity) held += ch;
            } else if (what < 8) {
                int n = 1 + pick(3);
                for (int i = 0; i < n; ++i) {
                    key("Backspace");
                    if (!held.empty()) held.pop_back();
                }
            } else {
                script += ' ';
                script += junk[pick(static_cast<int>(std::size(junk)))];
                ++keys;
            }
        }
        key(chance(85) ? "Enter" : "Esc");
        return held;
    }

    void file_name(bool saving) {
        static const char* const loads[] = {"A.SEQ", "B.SEQ", "WALK.SEQ", "FIGHT.SEQ", "NONE.SEQ", "MOTION.DAT", ""};
        static const char* const saves[] = {"A.SEQ", "B.SEQ", "sub/C.SEQ", ""};
        text(saving ? saves[pick(4)] : loads[pick(7)]);
        key("Enter");
    }

    void run_entry() {
        key("Enter");
        switch (cursor) {
            case 0:
            case 3: {
                int n = pick(6);
                static const char* const arrows[] = {"Up", "Down", "Left", "Right", "PgUp", "End"};
                for (int i = 0; i < n; ++i) key(arrows[pick(6)]);
                key("Enter");
                break;
            }
            case 1:
            case 2: zoom_steps += cursor == 1 ? 1 : -1; break;
            case 7:
                script += " wait:" + std::to_string(1 + pick(6));
                navigate();  // the key that stops the playback, then moves the cursor
                break;
            case 8:
                for (int i = 0; i < 20; ++i)
                    if (s_to_value(line(12, chance(95)).c_str()) < 0) break;
                break;
            case 9:
            case 10: file_name(cursor == 10); break;
            case 5:
            case 6: line(32, false); break;
            default:  // 4 and the joints
                line(32, true);
                break;
        }
    }

    std::string session(long key_target) {
        while (keys < key_target) {
            int what = pick(100);
            bool zoom_too_far = (cursor == 1 && zoom_steps >= 4) || (cursor == 2 && zoom_steps <= -8);
            if (what < 55 || cursor == 50 || zoom_too_far) {
                navigate();
            } else if (what < 95) {
                run_entry();
            } else {
                static const char* const ignored[] = {"Left", "Right", "Tab", "Esc", "Backspace", "F5", "\"q\""};
                script += ' ';
                script += ignored[pick(7)];
                ++keys;
            }
        }
        return script + " End Enter\n";
    }
};

}  // namespace menu_test
