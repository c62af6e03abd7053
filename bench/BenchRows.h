#pragma once
// Rows in the one format bench/run-all collects from every benchmark, one line per
// repetition (tab-separated):
//   row  KEY  LABEL  UNIT  TARGET  OURS  FLOOR
// TARGET is "2x" (median ratio OURS / FLOOR at most 2), "<50" (median of OURS below 50
// UNIT; FLOOR is "-") or "-" (no target). A benchmark prints its own summary as well.
#include <cstdio>
#include <vector>

namespace BenchRows {

inline void print(const char *key, const char *label, const char *unit, const char *target,
                  const std::vector<double> &ours, const std::vector<double> &floor = {})
{
    for (std::size_t i = 0; i < ours.size(); ++i) {
        if (i < floor.size())
            std::printf("row\t%s\t%s\t%s\t%s\t%.6g\t%.6g\n", key, label, unit, target, ours[i], floor[i]);
        else
            std::printf("row\t%s\t%s\t%s\t%s\t%.6g\t-\n", key, label, unit, target, ours[i]);
    }
    std::fflush(stdout);
}

} // namespace BenchRows
