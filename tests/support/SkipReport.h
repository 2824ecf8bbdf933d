#pragma once

// Runs the tests that InitGoogleTest chose and gives the program's exit status: GoogleTest's,
// or SKIPPED_STATUS when every test that ran was skipped, so that ctest counts the program as
// not run rather than passed. The skipped tests, by reason, go to the file that
// QUORVEX_SKIP_REPORT names, which ctest lists at the end of its output.
constexpr int SKIPPED_STATUS = 77;
int RunTestsReportingSkips();
