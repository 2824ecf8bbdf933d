#pragma once
#include <QString>

// The manual page quorvex(1) in roff, made from the tables that --help is made from: every
// option, the environment, the files and the exit statuses, so that it cannot fall behind them.
QString ManualPage();
