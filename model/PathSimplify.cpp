#include "PathSimplify.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "SegmentSplit.h"

namespace {

// The chord from a to b, measuring how far points lie from it. Squared
// distances order the points as the distances do and need no root per point:
// the farthest-point search takes almost all of a simplification's time.
class Chord {
public:
    Chord(Point a, Point b)
        : ax(a.x), ay(a.y), dx(static_cast<double>(b.x) - a.x), dy(static_cast<double>(b.y) - a.y),
          length2(dx * dx + dy * dy)
    {
    }

    double DistanceSquared(Point p) const
    {
        const double px = p.x - ax;
        const double py = p.y - ay;
        if (length2 == 0)
            return px * px + py * py;
        double t = (px * dx + py * dy) / length2;
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        const double ex = px - t * dx;
        const double ey = py - t * dy;
        return ex * ex + ey * ey;
    }

private:
    double ax;
    double ay;
    double dx;
    double dy;
    double length2;
};

struct Farthest {
    // `first` when the span has no point between its ends.
    std::size_t at;
    double distance;
};

// The point strictly between line[first] and line[last] farthest from their
// chord, the first of equals. Simplify and Importance both split where this
// says, which keeps them in step.
Farthest FarthestBetween(const std::vector<Point>& line, std::size_t first, std::size_t last)
{
    const Chord chord(line[first], line[last]);
    double farthest = -1;
    std::size_t at = first;
    for (std::size_t i = first + 1; i < last; ++i) {
        const double d = chord.DistanceSquared(line[i]);
        if (d > farthest) {
            farthest = d;
            at = i;
        }
    }
    return {at, at == first ? 0 : std::sqrt(farthest)};
}

}  // namespace

std::int64_t PointsAfterSplit(const std::vector<Point>& line)
{
    if (line.empty())
        return 0;
    std::int64_t count = 1;
    for (std::size_t i = 1; i < line.size(); ++i)
        count += SplitCount(line[i - 1], line[i]);
    return count;
}

std::vector<Point> Simplify(const std::vector<Point>& line, double tolerance, double* deviation)
{
    double largest = 0;
    if (line.size() < 3) {
        if (deviation != nullptr)
            *deviation = 0;
        return line;
    }
    std::vector<bool> keep(line.size(), false);
    keep.front() = keep.back() = true;
    // Iterative, so that a path of any length cannot exhaust the stack.
    std::vector<std::pair<std::size_t, std::size_t>> spans{{0, line.size() - 1}};
    while (!spans.empty()) {
        const auto [first, last] = spans.back();
        spans.pop_back();
        const auto [at, farthest] = FarthestBetween(line, first, last);
        if (at == first)
            continue;
        if (farthest > tolerance) {
            keep[at] = true;
            spans.emplace_back(first, at);
            spans.emplace_back(at, last);
        } else {
            largest = std::max(largest, farthest);
        }
    }
    std::vector<Point> kept;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (keep[i])
            kept.push_back(line[i]);
    }
    if (deviation != nullptr)
        *deviation = largest;
    return kept;
}

namespace {

// For each point, the largest tolerance at which Simplify still keeps it:
// Simplify(line, t) keeps exactly the ends and the points whose value exceeds t,
// since the points it splits at never depend on t, only where it stops.
std::vector<double> Importance(const std::vector<Point>& line)
{
    std::vector<double> importance(line.size(), std::numeric_limits<double>::infinity());
    struct Span {
        std::size_t first;
        std::size_t last;
        double bound;
    };
    std::vector<Span> spans{{0, line.size() - 1, std::numeric_limits<double>::infinity()}};
    while (!spans.empty()) {
        const Span span = spans.back();
        spans.pop_back();
        const auto [at, farthest] = FarthestBetween(line, span.first, span.last);
        if (at == span.first)
            continue;
        importance[at] = std::min(farthest, span.bound);
        spans.push_back({span.first, at, importance[at]});
        spans.push_back({at, span.last, importance[at]});
    }
    return importance;
}

// The points of a very long line at least `spacing` apart, its ends kept, so
// that the simplification that follows works on a number it can afford.
std::vector<Point> Thinned(const std::vector<Point>& line, double spacing)
{
    std::vector<Point> kept{line.front()};
    for (std::size_t i = 1; i + 1 < line.size(); ++i) {
        const Point last = kept.back();
        if (std::hypot(static_cast<double>(line[i].x) - last.x, static_cast<double>(line[i].y) - last.y) >= spacing)
            kept.push_back(line[i]);
    }
    kept.push_back(line.back());
    return kept;
}

// The largest distance of a point of `line` from `fitted`, whose points are some of its own, in order.
double Deviation(const std::vector<Point>& line, const std::vector<Point>& fitted)
{
    if (fitted.size() < 2)
        return 0;
    double largest = 0;
    std::size_t segment = 0;
    Chord chord(fitted[0], fitted[1]);
    for (const Point p : line) {
        if (segment + 1 < fitted.size() && p == fitted[segment + 1]) {
            ++segment;
            if (segment + 1 < fitted.size())
                chord = Chord(fitted[segment], fitted[segment + 1]);
            continue;
        }
        if (segment + 1 < fitted.size())
            largest = std::max(largest, chord.DistanceSquared(p));
    }
    return std::sqrt(largest);
}

constexpr std::size_t kMostToSimplify = 8000;

}  // namespace

FittedLine FitToCapacity(const std::vector<Point>& line, std::int64_t capacity)
{
    FittedLine fitted;
    if (PointsAfterSplit(line) <= capacity) {
        fitted.points = line;
        fitted.fits = true;
        return fitted;
    }
    std::vector<Point> work = line;
    if (work.size() > kMostToSimplify) {
        double length = 0;
        for (std::size_t i = 1; i < line.size(); ++i)
            length += std::hypot(static_cast<double>(line[i].x) - line[i - 1].x, static_cast<double>(line[i].y) - line[i - 1].y);
        work = Thinned(line, length / kMostToSimplify);
    }
    const std::vector<double> importance = Importance(work);
    const auto keptAbove = [&](double tolerance) {
        std::vector<Point> kept;
        for (std::size_t i = 0; i < work.size(); ++i) {
            if (importance[i] > tolerance)
                kept.push_back(work[i]);
        }
        return kept;
    };
    std::vector<double> tolerances;
    for (const double value : importance) {
        if (std::isfinite(value))
            tolerances.push_back(value);
    }
    tolerances.push_back(0);
    std::sort(tolerances.begin(), tolerances.end());
    tolerances.erase(std::unique(tolerances.begin(), tolerances.end()), tolerances.end());
    // The larger the tolerance the fewer points: find the smallest that fits.
    std::size_t low = 0;
    std::size_t high = tolerances.size() - 1;
    if (PointsAfterSplit(keptAbove(tolerances[high])) > capacity) {
        fitted.points = keptAbove(tolerances[high]);
        return fitted;
    }
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        if (PointsAfterSplit(keptAbove(tolerances[middle])) <= capacity)
            high = middle;
        else
            low = middle + 1;
    }
    fitted.points = keptAbove(tolerances[high]);
    fitted.deviation = Deviation(line, fitted.points);
    fitted.fits = true;
    return fitted;
}
