// What a screen reader says of a row's graph.
#pragma once

#include "monitor/rate_history.h"
#include "monitor/scaled_figure.h"

#include <string>

// The samples' time span, and the average and the peak each way over it, with the rates in
// the unit: "graph of the last 1 min 10 s: received average 148 KiB/s, peak 1.00 MiB/s; sent
// average 1 B/s, peak 42 B/s". Written into the text's own room, which the next call reuses.
void DescribeSummary(std::string& description, const HistorySummary& s, FigureUnit unit);
