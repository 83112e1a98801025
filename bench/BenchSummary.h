#pragma once

// The figures of a run side by side, after Google Benchmark's own lines: each
// figure of the desk beside its bare loop (the same statements on the
// engine's own C interface, or the same drawing on Qt's writer) and their
// ratio. With repetitions the medians are shown.

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace benchsummary {

// One line of the table: the benchmark of the desk and of its bare loop; with
// a counter, that counter of both (milliseconds) instead of the time.
struct Figure {
    const char *title;
    const char *desk;
    const char *bare;
    const char *counter = nullptr;
};

class Reporter : public benchmark::ConsoleReporter {
public:
    explicit Reporter(std::vector<Figure> figures)
        : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular), m_figures(std::move(figures))
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            const std::string &name = r.run_name.function_name;
            if (r.error_occurred) {
                m_failed.insert(name);
                continue;
            }
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type == Run::RT_Aggregate && !median) continue;
            Value &v = m_values[name];
            if (v.median && !median) continue;
            v.median = median;
            v.ms = r.GetAdjustedRealTime();
            for (const auto &[key, counter] : r.counters) v.counters[key] = counter.value;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::FILE *out = stdout;
        std::fprintf(out, "\n%-44s %12s %12s %8s\n", "Figure (ms; medians where repeated)", "desk", "bare loop", "ratio");
        for (const Figure &f : m_figures) {
            const double desk = valueOf(f.desk, f.counter), bare = valueOf(f.bare, f.counter);
            if (desk < 0 && bare < 0) continue;
            std::fprintf(out, "%-44s %12s %12s %8s\n", f.title, text(desk).c_str(), text(bare).c_str(),
                         desk > 0 && bare > 0 ? (text(desk / bare) + "x").c_str() : "-");
        }
        for (const std::string &name : m_failed) std::fprintf(out, "FAILED: %s\n", name.c_str());
        std::fflush(out);
    }

    bool failed() const { return !m_failed.empty(); }

private:
    struct Value {
        double ms = -1;
        bool median = false;
        std::map<std::string, double> counters;
    };

    double valueOf(const char *benchmark, const char *counter) const
    {
        const auto it = m_values.find(benchmark);
        if (it == m_values.end()) return -1;
        if (!counter) return it->second.ms;
        const auto c = it->second.counters.find(counter);
        return c == it->second.counters.end() ? -1 : c->second;
    }

    static std::string text(double v)
    {
        if (v < 0) return "-";
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, v < 10 ? "%.2f" : "%.1f", v);
        return buffer;
    }

    std::vector<Figure> m_figures;
    std::map<std::string, Value> m_values;
    std::set<std::string> m_failed;
};

} // namespace benchsummary
