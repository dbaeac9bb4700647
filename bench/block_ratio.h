// Time of a piece of work over a base timed alternately with it, call by
// call, so both see the same clock speed, caches and neighbours: the
// iterations are cut into consecutive blocks, each block gives the ratio of
// its work time to its base time, and the figure is the median of those.
#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

struct BlockRatio {
    double ratio, work_ns, base_ns;  // medians over the blocks
};

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline BlockRatio block_ratio(const std::vector<double>& base, const std::vector<double>& work, size_t blocks) {
    const size_t n = std::min(base.size(), work.size());
    blocks = std::min(blocks, n);
    std::vector<double> ratio, base_ns, work_ns;
    for (size_t b = 0; b < blocks; ++b) {
        double p = 0, w = 0;
        const size_t from = n * b / blocks, to = n * (b + 1) / blocks;
        for (size_t i = from; i < to; ++i) {
            p += base[i];
            w += work[i];
        }
        ratio.push_back(w / p);
        base_ns.push_back(p / static_cast<double>(to - from));
        work_ns.push_back(w / static_cast<double>(to - from));
    }
    return {median(ratio), median(work_ns), median(base_ns)};
}
