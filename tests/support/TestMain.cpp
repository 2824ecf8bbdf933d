/*
 * Starts GoogleTest and exits with the status that accounts for skips.
 */
#include <gtest/gtest.h>

#include "tests/support/SkipReport.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RunTestsReportingSkips();
}
