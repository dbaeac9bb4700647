// Numbers with two decimals, as printf's "%.2f" writes them, for output of
// many thousand lines (list), where printf's own conversion was most of the
// time.
#pragma once
#include <string>

// Appends v as printf("%*.2f", width, v) writes it with glibc: correctly
// rounded (halfway cases to even), "-0.00" for a negative value that rounds
// to zero, "inf" and "nan" with their signs. A negative width pads on the
// right, as "%-*.2f" does.
void append_fixed2(std::string& out, double v, int width = 0);
