// The median of a set of timed runs and its spread.
#pragma once

#include <QString>

#include <vector>

struct Spread
{
    double median = 0;
    double min = 0;
    double max = 0;
};
Spread spreadOf(std::vector<double> ms);

// "median (min-max) ms"
QString spreadText(const Spread &spread);
