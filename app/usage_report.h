// What `tarnwick --usage` and `--usage=json` write: per interface the usage store counted,
// today, yesterday, this month and last month, as a table for a person or as JSON for scripts.
#pragma once

#include "platform/usage.h"

#include <cstdint>
#include <cstdio>
#include <string>

enum class UsageFormat { Table, Json };

// The report as of the local day today (days since 1970-01-01).
std::string UsageTable(const usage::UsageReport& report, std::int64_t today);
std::string UsageJson(const usage::UsageReport& report, std::int64_t today);

// Reads the user's store and writes its report to out as of the moment now. The exit status:
// 0, or 1 with one line on err when nothing has been counted yet or the store cannot be read.
int WriteUsageReport(UsageFormat format, usage::WallMoment now, std::FILE* out, std::FILE* err);
