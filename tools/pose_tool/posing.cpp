// The posing tools on a record: reach (a hand or a foot brought to a point,
// the record with the turns appended), balance and limits (what the editor's
// panel says of a pose).
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "body/acting_body.h"
#include "body/balance.h"
#include "body/joint_bends.h"
#include "body/joint_limits.h"
#include "body/reach.h"
#include "geometry/body_layout.h"
#include "platform/read_file.h"
#include "platform/write_file.h"
#include "tools/pose_tool/commands.h"
#include "tools/pose_tool/common.h"
#include "tools/pose_tool/picture.h"

namespace {

// The distance in the text comes from REACHED_WITHIN, which cmd_reach also tests, so the help
// follows the constant.
void reach_usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: pose-tool reach N --part PART --to X,Y,Z -o OUT [--lib LIB] [--name NAME]\n\n"
                 "Brings a hand or a foot of record N to the point X,Y,Z by turning its limb's\n"
                 "chain (the shoulder's pitch and roll and the elbow, or the hip's and the knee)\n"
                 "in whole degrees, inside each joint's range (pose-tool limits), and appends the\n"
                 "pose to the library OUT (made if missing) as the editor saves one, named NAME\n"
                 "or as record N. It prints the turns, as typed at the joint prompts, and how far\n"
                 "the part's middle ends from the point: beyond %.1f the point is out of reach.\n\n"
                 "  PART         r_hand, l_hand, r_foot or l_foot\n"
                 "  X,Y,Z        in the record's own units: x forward, y to the fighter's left, z up,\n"
                 "               the pelvis apex at x = y = 0 and the left sole at z = 0\n"
                 "  --lib LIB    the pose library to read (default ./POSE_NEW.DAT)\n",
                 REACHED_WITHIN);
}

void balance_usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: pose-tool balance N [--lib LIB]\n\n"
                 "Says whether record N could stand: its centre of mass (each part weighing its\n"
                 "volume times its body segment's density), the outline of what touches the\n"
                 "ground (within %.1f of the lowest point) and how far the centre's ground\n"
                 "point lies inside it, or leans out of it.\n",
                 CONTACT_HEIGHT);
}

void limits_usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: pose-tool limits N [--lib LIB]\n\n"
                 "One line per joint of record N: how far it is bent from the stance (record 0\n"
                 "of the sample library), counted as its counter counts, the range a human body\n"
                 "allows it from the stance, and by how much it is past that range.\n\n"
                 "A shoulder or a hip is a ball joint its two hinges only turn: its range is\n"
                 "where its limb points. A line each for r_shoulder, l_shoulder, r_hip and l_hip\n"
                 "gives how far the upper arm (the thigh) is raised from hanging (0) to overhead\n"
                 "(180), toward which way across the body (0 out to its side, 90 the front, -90\n"
                 "the back, 180 across), the most a body raises it that way, and by how many\n"
                 "degrees it points past what a body allows.\n");
}

// A value printed in whole degrees, never as "-0".
double no_minus_zero(double degrees) { return std::fabs(degrees) < 0.5 ? 0.0 : degrees; }

// Splits at the first two commas: "10,-5,60" has them at 2 and 5, giving "10", "-5" and "60".
// Fewer than two commas fail at once. Infinite and not-a-number coordinates are refused, since no
// limb can be aimed at them. After a failure p may be partly filled, so callers must not use it.
bool parse_point(const std::string& text, BodyPoint& p) {
    const size_t a = text.find(','), b = a == std::string::npos ? a : text.find(',', a + 1);
    if (b == std::string::npos) return false;
    return parse_float(text.substr(0, a), p.x) && parse_float(text.substr(a + 1, b - a - 1), p.y) &&
           parse_float(text.substr(b + 1), p.z) && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The common start: help, one record number, the record read and put in the store.
struct Opened {
    Args args;
    std::string lib;
    int number = 0;
    PoseRecord record{};
    // -1 while the command may go on; otherwise the exit status, which the commands return at
    // once.
    int status = -1;
};

// On success the body in the store stands in the record's pose, which the commands rely on: they
// read the store afterwards and not the record. On failure the problem has already been reported
// and the caller only returns the status.
Opened open_one(int argc, char** argv, const char* sub, void (*usage)(std::FILE*),
                std::initializer_list<const char*> options) {
    Opened o;
    o.args = parse_args(argc, argv, options);
    if (o.args.help) {
        usage(stdout);
        o.status = 0;
        return o;
    }
    if (!o.args.error.empty() || o.args.positional.size() != 1) {
        report(EXIT_USAGE, sub, "%s", o.args.error.empty() ? "wrong number of arguments" : o.args.error.c_str());
        usage(stderr);
        o.status = EXIT_USAGE;
        return o;
    }
    o.lib = o.args.get("--lib", "POSE_NEW.DAT");
    std::vector<int> numbers;
    std::map<int, PoseRecord> records;
    if (const int rc = open_records(sub, o.lib, o.args.positional, numbers, records)) {
        o.status = rc;
        return o;
    }
    // Exactly one positional argument was required above, so there is a first number.
    o.number = numbers[0];
    o.record = records.at(o.number);
    pose_body(record_positions(o.record));
    return o;
}

// As the editor saves the acting body: relative to the pelvis apex across and
// the left sole corner up.
BodyPositions as_saved(const BodyPositions& pose) {
    // The origin mixes two vertices: x and y from the pelvis apex, z from the last body vertex.
    // With the apex at (3, -2) and that vertex at z = 1.5, a point (10, 0, 1.5) is saved as (7, 2,
    // 0). The input pose is left unchanged.
    const double rx = pose[PELVIS_APEX].x, ry = pose[PELVIS_APEX].y, rz = pose[LAST_BODY_VERTEX].z;
    BodyPositions out;
    for (int i = 0; i < BODY_VERTICES; ++i)
        out[i] = {static_cast<float>(pose[i].x - rx), static_cast<float>(pose[i].y - ry),
                  static_cast<float>(pose[i].z - rz)};
    return out;
}

}  // namespace

// Checks the options, solves the limb's turns on the posed body, applies them, and appends the
// result to OUT under a lock. Whatever can be refused is refused before the append. A point out of
// reach is no failure: the nearest pose found is still saved and the status is 0.
int cmd_reach(int argc, char** argv) {
    const char* sub = "reach";
    Opened o = open_one(argc, argv, sub, reach_usage, {"--lib", "--part", "--to", "-o", "--name"});
    if (o.status >= 0) return o.status;
    const int limb = limb_named(o.args.get("--part"));
    if (limb < 0)
        return report(EXIT_USAGE, sub, "--part must be r_hand, l_hand, r_foot or l_foot, not \"%s\"",
                      o.args.get("--part").c_str());
    BodyPoint target;
    if (!parse_point(o.args.get("--to"), target))
        return report(EXIT_USAGE, sub, "--to must be three numbers X,Y,Z, not \"%s\"", o.args.get("--to").c_str());
    if (!o.args.has("-o")) return report(EXIT_USAGE, sub, "-o OUT names the library the pose is appended to");
    const std::string out = o.args.get("-o");
    // Too long a name is refused, not cut. Without --name the record keeps the name it was read
    // with.
    if (o.args.has("--name")) {
        if (o.args.get("--name").size() > size_t(POSE_NAME_SIZE))
            return report(EXIT_USAGE, sub, "the name %s is longer than %ld bytes; nothing written",
                          quoted(o.args.get("--name")).c_str(), POSE_NAME_SIZE);
        set_record_name(o.record, o.args.get("--name"));
    }

    const Reach reach = solve_reach(limb, target);
    // The turns must be applied before acting_body is read, or the record would be saved in its
    // old pose.
    type_turns(reach.turns);
    set_record_positions(o.record, as_saved(acting_body()));

    // Held until the command returns, so that the shape read next still describes the file when
    // the record is appended and its number is printed.
    WriteLock lock(out.c_str());
    LibraryShape shape;
    const LoadResult had = library_shape(out, shape);
    // Appending after a partial record would start the new one off a record boundary, and it would
    // be read back misaligned.
    if (had == LoadResult::loaded && shape.partial_bytes > 0)
        return report(EXIT_PROBLEM, sub,
                      "%s ends in a partial record; nothing written. Remove it first with: "
                      "pose-tool delete %ld --lib %s",
                      out.c_str(), shape.records, out.c_str());
    // A missing library is accepted, as the append makes it. errno is read here before another
    // file call can change it.
    if (had != LoadResult::loaded && had != LoadResult::missing)
        return report(EXIT_PROBLEM, sub, "cannot read %s: %s", out.c_str(), file_error_text(errno).c_str());
    if (!report_save(sub, out, append_whole(out.c_str(), o.record.data(), o.record.size(), POSE_RECORD_SIZE)))
        return EXIT_PROBLEM;

    std::printf("%s of record %d to %g,%g,%g:", limbs[limb].name, o.number, target.x, target.y, target.z);
    if (reach.turns.empty()) std::printf(" no turn");
    for (const JointTurn& t : reach.turns) std::printf(" %s %d", joint_list[t.joint].name, t.degrees);
    std::printf("\n");
    // The same limit as in the help; both outcomes come after the record has been saved.
    if (reach.distance <= REACHED_WITHIN)
        std::printf("reached: %.2f from the point\n", reach.distance);
    else
        std::printf("out of reach: %.2f short of the point\n", reach.distance);
    // The count was taken before the append and records number from 0, so a library that held 12
    // gains record 12. A library that was missing gains record 0.
    std::printf("%s: record %ld %s appended\n", out.c_str(), had == LoadResult::loaded ? shape.records : 0L,
                quoted(record_name(o.record)).c_str());
    return 0;
}

// Works on the body open_one left in the store; the record itself is not consulted again.
int cmd_balance(int argc, char** argv) {
    const Opened o = open_one(argc, argv, "balance", balance_usage, {"--lib"});
    if (o.status >= 0) return o.status;
    const Balance b = balance_now();
    std::printf("centre of mass %.2f,%.2f,%.2f; ground at %.2f, touched at %zu corners\n", b.centre.x, b.centre.y,
                b.centre.z, b.ground, b.support.size());
    // The margin is negative outside the support, so it is negated to print as a distance: -3.2
    // reads "leans 3.20 out".
    if (b.stands())
        std::printf("stands: the centre is %.2f inside its support\n", b.margin);
    else
        std::printf("falls: it leans %.2f out of its support\n", -b.margin);
    return 0;
}

// Goes through the hinges first and the ball joints second, adding both to one count. Being past a
// range is a finding and not an error, so the status stays 0.
int cmd_limits(int argc, char** argv) {
    const Opened o = open_one(argc, argv, "limits", limits_usage, {"--lib"});
    if (o.status >= 0) return o.status;
    // One copy of the pose serves both passes, so they judge the same body.
    const BodyPositions pose = acting_body();
    const auto bends = joint_bends(pose);
    int past = 0;
    for (int k = 0; k < JOINT_COUNT; ++k) {
        const JointLimit& l = joint_limits[k];
        // A free joint has no range to compare with and never enters the count.
        if (l.free) {
            std::printf("%-17s %7s   free (%s)\n", joint_list[k].name, "", l.motion);
            continue;
        }
        // One decimal is printed, so anything nearer to zero than 0.05 would show as zero, perhaps
        // with a minus sign.
        const double bend = std::fabs(bends[k]) < 0.05 ? 0.0 : bends[k];  // no "-0.0"
        // A hinge of a ball joint shows its angle but is not judged alone; the second loop judges
        // the limb's direction, so the same excess is not counted hinge by hinge.
        if (l.by_direction) {
            const std::string ball = std::string("(") + ball_limits[ball_of(k)].name + ")";
            std::printf("%-17s %7.1f   %-12s   %s\n", joint_list[k].name, bend, ball.c_str(), l.motion);
            continue;
        }
        const double over = degrees_past_range(k, bends[k]);
        std::printf("%-17s %7.1f   %4.0f to %4.0f   %s", joint_list[k].name, bend, lowest_bend(k), highest_bend(k),
                    l.motion);
        // The excess prints in whole degrees, so half a degree or less would read "PAST BY 0"; it
        // is neither shown nor counted.
        if (over > 0.5) std::printf("   PAST BY %.0f", over), ++past;
        std::printf("\n");
    }
    for (int b = 0; b < BALL_COUNT; ++b) {
        const LimbDirection d = ball_direction(pose, b);
        const double over = degrees_past_direction(b, d);
        // The limit depends on the direction, so the most allowed is looked up for the way this
        // limb points.
        std::printf("%-17s raised %3.0f toward %4.0f, up to %3.0f there   the %s", ball_limits[b].name,
                    no_minus_zero(d.raised), no_minus_zero(d.toward), most_raised(b, d.toward), ball_limits[b].held);
        if (over > 0.5) std::printf("   PAST BY %.0f", over), ++past;
        std::printf("\n");
    }
    // Ball joints count here too. One gives "1 joint past its range", none "0 joints past their
    // range".
    std::printf("%d joint%s past %s range\n", past, past == 1 ? "" : "s", past == 1 ? "its" : "their");
    return 0;
}
