#include "bench/budget_reporter.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace tamrek::bench {

namespace {

std::map<std::string, Budget>& budgets() {
    static std::map<std::string, Budget> table;
    return table;
}

double median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

double counter(const benchmark::BenchmarkReporter::Run& run, const char* name) {
    const auto it = run.counters.find(name);
    return it == run.counters.end() ? 0.0 : static_cast<double>(it->second);
}

} // namespace

void setBudget(const std::string& benchmark, Budget budget) {
    budgets()[benchmark] = std::move(budget);
}

void BudgetReporter::ReportRuns(const std::vector<Run>& reports) {
    for (const Run& run : reports) {
        // Benchmarks that are not timed against the floor have no place in the summary.
        if (run.run_type != Run::RT_Iteration || run.error_occurred ||
            run.counters.find("ns_step") == run.counters.end()) {
            continue;
        }
        const std::string& name = run.run_name.function_name;
        if (figures_.find(name) == figures_.end()) {
            order_.push_back(name);
        }
        Figures& f = figures_[name];
        f.nsPerStep.push_back(counter(run, "ns_step"));
        f.floorNs.push_back(counter(run, "floor_ns"));
        f.ratio.push_back(counter(run, "x_floor"));
    }
    ConsoleReporter::ReportRuns(reports);
}

void BudgetReporter::Finalize() {
    // The console lines went through the output stream; the summary follows them.
    GetOutputStream().flush();
    std::FILE* out = stdout;
    std::fprintf(out, "\n%-38s %5s %9s %9s %8s %8s  %s\n", "benchmark (median of runs)", "runs",
                 "ns/step", "floor ns", "x floor", "budget", "");
    for (const std::string& name : order_) {
        const Figures& f = figures_[name];
        const double ratio = median(f.ratio);
        std::fprintf(out, "%-38s %5zu %9.3f %9.3f %8.2f", name.c_str(), f.ratio.size(),
                     median(f.nsPerStep), median(f.floorNs), ratio);
        const auto it = budgets().find(name);
        if (it == budgets().end()) {
            std::fprintf(out, "\n");
            continue;
        }
        const Budget& budget = it->second;
        double checked = ratio;
        std::string against = "floor";
        if (!budget.reference.empty()) {
            const auto ref = figures_.find(budget.reference);
            if (ref == figures_.end()) {
                std::fprintf(out, " %8.2f  (reference %s not run)\n", budget.limit,
                             budget.reference.c_str());
                continue;
            }
            checked = ratio / median(ref->second.ratio);
            against = budget.reference;
        }
        const bool ok = checked <= budget.limit;
        missed_ += ok ? 0 : 1;
        std::fprintf(out, " %8.2f  %s: %.2fx %s\n", budget.limit, ok ? "ok" : "MISSED", checked,
                     against.c_str());
    }
    std::fflush(out);
    ConsoleReporter::Finalize();
}

} // namespace tamrek::bench
