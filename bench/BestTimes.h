#pragma once

// Google Benchmark's console report that also keeps the best time of every
// benchmark, so that a program can print its ratios to the peers after the
// runs. With repetitions and a "min" statistic the minimum stands for the
// benchmark; otherwise the fastest of its runs does (on a shared machine the
// slower runs measure the neighbours too).
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class BestTimeReporter : public benchmark::ConsoleReporter {
public:
    explicit BestTimeReporter(OutputOptions options = OO_Defaults) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred)
                continue;
            const std::string name = r.run_name.str();
            const double t = r.GetAdjustedRealTime();
            if (r.run_type == Run::RT_Aggregate) {
                if (r.aggregate_name == "min") {
                    times[name] = t;
                    from_min[name] = true;
                }
            } else if (!from_min[name]) {
                auto it = times.find(name);
                if (it == times.end() || t < it->second)
                    times[name] = t;
            }
        }
    }

    // The best real time of the benchmark in its own unit; 0 when it did not run.
    double Time(const std::string& name) const
    {
        auto it = times.find(name);
        return it == times.end() ? 0.0 : it->second;
    }

    // The peer's time over ours: above 1 we are faster; 0 when either is missing.
    double Ratio(const std::string& peer, const std::string& ours) const
    {
        const double p = Time(peer), o = Time(ours);
        return p > 0.0 && o > 0.0 ? p / o : 0.0;
    }

    std::map<std::string, double> times;

private:
    std::map<std::string, bool> from_min;
};
