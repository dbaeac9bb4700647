// One line about the editor for outside the frame (the window's title bar):
// the loaded pose, the highlighted entry in words and, for a joint, its
// counter; the view modes say which keys they take.
#pragma once
#include <string>

std::string status_line();
