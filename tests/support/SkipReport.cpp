/*
 * Runs the chosen tests, then looks through GoogleTest's results for skips. With at least one skip
 * and a report path in the environment, it writes a summary that groups the skipped tests by
 * reason. The exit status changes only when nothing failed and every test to run was skipped.
 */
#include "tests/support/SkipReport.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr size_t NAMES_SHOWN = 3;   // per reason; the count gives the rest

// The message of the result's first skip, on one line; empty when it holds none.
std::string SkipReason(const ::testing::TestResult& result)
{
    for (int i = 0; i < result.total_part_count(); ++i) {
        const ::testing::TestPartResult& part = result.GetTestPartResult(i);
        if (part.skipped()) {
            std::string str = part.message();
            std::replace(str.begin(), str.end(), '\n', ' ');
            // Empty stays reserved for a result without a skip, so a skip without a message gets
            // words of its own and the caller looks no further.
            return str.empty() ? "no reason given" : str;
        }
    }
    return {};
}

// The skipped tests grouped by reason, in the order the reasons first came up. A skip in a
// suite's or the environment's set-up stands in the suite's or the program's own result.
std::vector<std::pair<std::string, std::vector<std::string>>> SkippedByReason(const ::testing::UnitTest& unit)
{
    std::vector<std::pair<std::string, std::vector<std::string>>> groups;
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const ::testing::TestInfo& test = *suite.GetTestInfo(t);
            // Tests that the filter left out have not run and do not count as skipped.
            if (!test.should_run() || !test.result()->Skipped())
                continue;
            std::string strReason = SkipReason(*test.result());
            // A skip made in a set-up may leave no skip part in the test's own result, so the
            // search widens to the suite and then to the whole program.
            if (strReason.empty())
                strReason = SkipReason(suite.ad_hoc_test_result());
            if (strReason.empty())
                strReason = SkipReason(unit.ad_hoc_test_result());
            if (strReason.empty())
                strReason = "no reason given";
            // A linear search rather than a map keeps the groups in the order of first appearance.
            auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == strReason; });
            if (it == groups.end())
                it = groups.insert(groups.end(), {strReason, {}});
            it->second.push_back(std::string(suite.name()) + "." + test.name());
        }
    }
    return groups;
}

void WriteReport(const char* pszPath, const ::testing::UnitTest& unit)
{
    const std::filesystem::path path(pszPath);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream report(path);
    const int nRun = unit.test_to_run_count();
    const int nSkipped = unit.skipped_test_count();
    if (nSkipped == nRun)
        report << "all " << nRun << " tests skipped, so ctest counts the program as not run\n";
    else
        report << nSkipped << " of " << nRun << " tests skipped; the others ran\n";
    for (const auto& [strReason, names] : SkippedByReason(unit)) {
        report << "  " << strReason << "\n    ";
        for (size_t i = 0; i < std::min(names.size(), NAMES_SHOWN); ++i)
            report << (i ? ", " : "") << names[i];
        // With five names the line shows three and ends in " and 2 more".
        if (names.size() > NAMES_SHOWN)
            report << " and " << names.size() - NAMES_SHOWN << " more";
        report << "\n";
    }
}

}

int RunTestsReportingSkips()
{
    const int nStatus = RUN_ALL_TESTS();
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    // Leaving here also covers a run of no tests, where 0 skipped of 0 would otherwise pass for
    // all skipped.
    if (unit.skipped_test_count() == 0)
        return nStatus;
    if (const char* pszReport = std::getenv("QUORVEX_SKIP_REPORT"))
        WriteReport(pszReport, unit);
    return nStatus == 0 && unit.skipped_test_count() == unit.test_to_run_count() ? SKIPPED_STATUS : nStatus;
}
