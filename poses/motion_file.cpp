/*
 * Turns motion text into a Motion and back, and carries both forms to and from disk. Parsing goes
 * line by line: a line is split into words, its first word picks the header, key or joint branch,
 * and the first problem ends the parse with a line number and a reason. Joint lines belong to the
 * key line above them, so the parser keeps track of the current key and of the joints it has
 * already been given. Reading loads the file into memory before parsing it; writing formats the
 * whole text first and hands it over in one save.
 */
#include "poses/motion_file.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/read_file.h"

namespace {

// The words are views into the line, so they are valid only as long as the text being parsed. A
// carriage return counts as a space, which lets files with CRLF line ends through. A line that is
// blank or only a comment gives an empty list.
std::vector<std::string_view> words_of(std::string_view line) {
    if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// from_chars must use up the whole word, so "12x" fails, and so does a number too large for a
// long. value may have changed even when the answer is false, because the range is checked after
// it is stored.
bool whole_number(std::string_view w, long lo, long hi, long& value) {
    const char* end = w.data() + w.size();
    const auto [ptr, ec] = std::from_chars(w.data(), end, value);
    return ec == std::errc() && ptr == end && value >= lo && value <= hi;
}

// strtof, not from_chars: the web build's C++ library has no float from_chars.
bool real_number(std::string_view w, float lo, float hi, float& value) {
    const std::string text(w);
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    // The range test is negated as a whole so that NaN, which strtof reads from the word "nan", is
    // refused: every comparison with NaN is false. value is written only after all the tests have
    // passed.
    if (text.empty() || end != text.c_str() + text.size() || !(v >= lo && v <= hi)) return false;
    value = v;
    return true;
}

// A short decimal that reads back as the same float (six digits or more).
std::string shortest(float v) {
    // Nine significant digits are enough to tell any finite float from its neighbours, so the loop
    // ends with a text that reads back exactly. 70 already does so at six digits and comes out as
    // "70".
    char text[32] = "";
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(text, nullptr) == v) break;
    }
    return text;
}

std::string quoted(std::string_view w) { return "\"" + std::string(w) + "\""; }

// Reads one header fact; an empty string when it is fine.
std::string header_fact(const std::vector<std::string_view>& w, Motion& m) {
    // w is never empty here, as parse_motion skips lines without words.
    const std::string_view what = w[0];
    if (w.size() != 2) return std::string(what) + " wants one value";
    long n = 0;
    if (what == "motion") {
        if (!is_motion_name(std::string(w[1])))
            return "the motion's name " + quoted(w[1]) + " is no C identifier of at most " +
                   std::to_string(MOTION_NAME_MAX) + " characters";
        m.name = w[1];
    } else if (what == "base" || what == "opponent") {
        if (!whole_number(w[1], 0, 32767, n))
            return std::string(what) + " wants a record number from 0 to 32767, not " + quoted(w[1]);
        (what == "base" ? m.base : m.opponent) = static_cast<int>(n);
    } else if (what == "fps") {
        if (!whole_number(w[1], 1, MOTION_MAX_FPS, n))
            return "fps wants a whole number from 1 to " + std::to_string(MOTION_MAX_FPS) + ", not " + quoted(w[1]);
        m.fps = static_cast<int>(n);
    } else {
        // Only distance is left for this branch, because parse_motion calls this function for the
        // five header words alone. A new header word needs its own branch before this one.
        if (!real_number(w[1], MOTION_MIN_DISTANCE, MOTION_MAX_DISTANCE, m.distance))
            return "distance wants a number from 1 to 1000, not " + quoted(w[1]);
    }
    return "";
}

// Walks the words behind "key"; a word that wants a number also consumes the next one. In "key
// hold 2 move 3 linear", hold at index 1 takes the 2, move at 3 takes the 3, and linear at 5
// stands alone. Words that are not given leave the key's defaults in place. An empty string means
// the line is fine.
std::string key_line(const std::vector<std::string_view>& w, MotionKey& key) {
    bool hold = false, move = false, ease = false, record = false;
    for (size_t i = 1; i < w.size(); ++i) {
        long n = 0;
        if (w[i] == "record") {
            if (record) return "record is given twice";
            record = true;
            if (i + 1 >= w.size() || !whole_number(w[i + 1], 0, 32767, n))
                return "record wants a record number from 0 to 32767";
            key.record = static_cast<int>(n);
            ++i;
            continue;
        }
        if (w[i] == "hold" || w[i] == "move") {
            const bool is_hold = w[i] == "hold";
            if (is_hold ? hold : move) return std::string(w[i]) + " is given twice";
            (is_hold ? hold : move) = true;
            if (i + 1 >= w.size()) return std::string(w[i]) + " wants a number of frames";
            // A hold lasts at least one frame, while a move may be 0, which leaves no frames
            // between this key and the next.
            const long lo = is_hold ? 1 : 0, hi = is_hold ? MOTION_MAX_HOLD : MOTION_MAX_MOVE;
            if (!whole_number(w[i + 1], lo, hi, n))
                return std::string(w[i]) + " wants a whole number of frames from " + std::to_string(lo) + " to " +
                       std::to_string(hi) + ", not " + quoted(w[i + 1]);
            (is_hold ? key.hold : key.move) = static_cast<int>(n);
            ++i;
            continue;
        }
        // The index found in EASE_WORDS is cast straight to Ease, so the words must stay in the
        // order of the enum's values, and the 3 here must match their number.
        int e = 0;
        while (e < 3 && w[i] != EASE_WORDS[e]) ++e;
        if (e == 3) return "a key takes hold N, move N, record N and step, linear or eased, not " + quoted(w[i]);
        if (ease) return "a key has one ease";
        ease = true;
        key.ease = static_cast<Ease>(e);
    }
    return "";
}

// Builds a fresh result with ok still false, so the half-filled motion of a refused text never
// reaches the caller.
MotionParse refuse(int line, std::string reason) {
    MotionParse p;
    p.line = line;
    p.reason = std::move(reason);
    return p;
}

}  // namespace

MotionParse parse_motion(std::string_view text) {
    MotionParse p;
    Motion& m = p.motion;
    bool named = false;
    std::vector<std::string> given;  // header facts seen
    std::vector<bool> joint_given;
    int line_no = 0, last_key_line = 0;
    while (!text.empty()) {
        ++line_no;
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // A last line without a newline is parsed too: end is then npos, line is all the remaining
        // text, and text becomes empty, which ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.find('\0') != std::string_view::npos) return refuse(line_no, "holds a NUL byte: no text");
        const std::vector<std::string_view> w = words_of(line);
        if (w.empty()) continue;
        const std::string_view what = w[0];
        if (what == "motion" || what == "base" || what == "fps" || what == "opponent" || what == "distance") {
            if (!m.keys.empty()) return refuse(line_no, std::string(what) + " belongs before the first key");
            for (const std::string& g : given)
                if (g == what) return refuse(line_no, std::string(what) + " is given twice");
            given.emplace_back(what);
            if (std::string why = header_fact(w, m); !why.empty()) return refuse(line_no, why);
            named = named || what == "motion";
        } else if (what == "key") {
            if (!named) return refuse(line_no, "the motion's name (motion NAME) comes before the first key");
            if (static_cast<int>(m.keys.size()) == MOTION_MAX_KEYS)
                return refuse(line_no, "more than " + std::to_string(MOTION_MAX_KEYS) + " keys");
            MotionKey key;
            if (std::string why = key_line(w, key); !why.empty()) return refuse(line_no, why);
            m.keys.push_back(key);
            // Each key starts with no joints given, so a joint may appear once under every key.
            // Before the first key this list is empty, which is why the joint branch must test
            // m.keys before it looks at joint_given[j].
            joint_given.assign(JOINT_COUNT, false);
            last_key_line = line_no;
        } else if (const int j = joint_by_name(what); j >= 0) {
            if (m.keys.empty()) return refuse(line_no, "the joint " + quoted(what) + " comes before any key");
            if (joint_given[j]) return refuse(line_no, "the joint " + quoted(what) + " is given twice in this key");
            joint_given[j] = true;
            long n = 0;
            if (w.size() != 2 || !whole_number(w[1], -32768, 32767, n))
                return refuse(line_no,
                              "a joint wants whole degrees from -32768 to 32767: " + quoted(what) + " and one number");
            m.keys.back().turns[j] = static_cast<int16_t>(n);
        } else {
            return refuse(
                line_no,
                quoted(what) + " is no word of a motion file (motion, base, fps, opponent, distance, key or a joint)");
        }
    }
    // This can only be reached without a name when there was no key either, since a key line ahead
    // of the name is refused in the loop.
    if (!named) return refuse(0, "no motion NAME line");
    if (m.keys.empty()) return refuse(0, "no key");
    // Which key is the last is known only once all lines are read, so the check waits until here
    // and uses last_key_line to point back at the key's own line.
    if (m.keys.back().move != 0)
        return refuse(last_key_line, "the last key has no next key to move to: it is only held");
    p.ok = true;
    return p;
}

// Header facts are written even when they equal the defaults, so the file keeps its meaning if a
// default changes. The last key gets no move or ease, as it has no next key to move to. A negative
// record means the key starts from the base, and joints at 0 are left out because the parser gives
// them 0 anyway.
std::string format_motion(const Motion& m) {
    std::string t = "motion " + m.name + "\n";
    t += "base " + std::to_string(m.base) + "\n";
    t += "fps " + std::to_string(m.fps) + "\n";
    t += "opponent " + std::to_string(m.opponent) + "\n";
    t += "distance " + shortest(m.distance) + "\n";
    for (size_t k = 0; k < m.keys.size(); ++k) {
        const MotionKey& key = m.keys[k];
        t += "key hold " + std::to_string(key.hold);
        if (k + 1 < m.keys.size())
            t += " move " + std::to_string(key.move) + " " + EASE_WORDS[static_cast<int>(key.ease)];
        if (key.record >= 0) t += " record " + std::to_string(key.record);
        t += "\n";
        for (int j = 0; j < JOINT_COUNT; ++j)
            if (key.turns[j] != 0)
                t += "  " + std::string(joint_list[j].name) + " " + std::to_string(key.turns[j]) + "\n";
    }
    return t;
}

MotionParse read_motion_file(const char* path) {
    std::FILE* f = open_for_reading(path);
    if (f == nullptr) return refuse(0, file_error_text(errno));
    std::string text;
    char chunk[8192];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        text.append(chunk, got);
        // Checked after each chunk, so the text in memory never grows more than one chunk past the
        // limit, whatever the size of the file.
        if (static_cast<long>(text.size()) > MOTION_FILE_MAX_BYTES) {
            std::fclose(f);
            return refuse(0, "larger than " + std::to_string(MOTION_FILE_MAX_BYTES) + " bytes");
        }
    }
    const bool failed = std::ferror(f) != 0;
    // errno is saved before fclose, which may overwrite it.
    const int error = errno;
    std::fclose(f);
    if (failed) return refuse(0, file_error_text(error));
    return parse_motion(text);
}

SaveResult write_motion_file(const char* path, const Motion& m) {
    const std::string text = format_motion(m);
    return write_output(path, text.data(), text.size());
}

std::string motion_refusal_text(const char* path, const MotionParse& p) {
    return std::string(path) + (p.line > 0 ? ":" + std::to_string(p.line) : "") + ": " + p.reason;
}
