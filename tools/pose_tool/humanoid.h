// The skeleton's names for retargeting tools: the names most of them look for
// (Mixamo's, without its prefix), by part, and for the root and the ends.
#pragma once
#include <array>

#include "body/skeleton.h"

// clang-format off
inline constexpr std::array<const char*, PART_COUNT> humanoid_part_names{
    "Head", "Spine", "Hips",
    "RightArm", "RightForeArm", "RightHand",
    "RightHandThumb1", "RightHandThumb2", "RightHandIndex1", "RightHandIndex2", "RightHandMiddle1",
    "RightHandMiddle2", "RightHandRing1", "RightHandRing2", "RightHandPinky1", "RightHandPinky2",
    "LeftArm", "LeftForeArm", "LeftHand",
    "LeftHandThumb1", "LeftHandThumb2", "LeftHandIndex1", "LeftHandIndex2", "LeftHandMiddle1",
    "LeftHandMiddle2", "LeftHandRing1", "LeftHandRing2", "LeftHandPinky1", "LeftHandPinky2",
    "RightUpLeg", "RightLeg", "RightFoot",
    "LeftUpLeg", "LeftLeg", "LeftFoot",
};
// The end at the tip of each part that has none hanging from it.
inline constexpr std::array<const char*, PART_COUNT> humanoid_end_names{
    "HeadTop_End", "", "",
    "", "", "",
    "", "RightHandThumb3", "", "RightHandIndex3", "", "RightHandMiddle3", "", "RightHandRing3", "", "RightHandPinky3",
    "", "", "",
    "", "LeftHandThumb3", "", "LeftHandIndex3", "", "LeftHandMiddle3", "", "LeftHandRing3", "", "LeftHandPinky3",
    "", "", "RightToe_End",
    "", "", "LeftToe_End",
};
// clang-format on
inline constexpr const char* HUMANOID_ROOT_NAME = "Root";
